#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game_types/danger_type.h"

namespace platform {
class Engine;
class Scene;
}  // namespace platform

namespace app {

// What a finished run printed: the lines of --headless and --replay.
struct RunReport {
    float distance = 0.0f;
    float score = 0.0f;
    float time = 0.0f;
    int32_t starsEarned = 0;
    std::optional<game::DangerType> fault;
    int32_t frames = 0;
    uint64_t stateHash = 0;

    // "distance_m: ...", one key: value a line.
    std::string Lines() const;
};

// Drives one run of the game scene at a fixed step, the same way whoever feeds the input (a
// replay, a player at the window, the autopilot): frame 0 starts a run as the play
// button does, and the run ends at its first fault or after the given seconds of game time.
class GameSession {
public:
    static constexpr float kStep = 1.0f / 60.0f;

    GameSession(platform::Engine& engine, float seconds) : engine_(engine), seconds_(seconds) {}

    // One frame; false once the run is over (and from then on).
    bool Frame();
    bool over() const { return over_; }
    int32_t frames() const { return frames_; }
    RunReport Report() const;

    // The clock stands with no countdown to restart it: without more input the run never
    // goes on.
    static bool Stalled();

    // Every road object's position and speed and the run's counters, hashed.
    static uint64_t StateHash();

private:
    platform::Engine& engine_;
    float seconds_;
    double startedAt_ = 0.0;
    int32_t frames_ = 0;
    int32_t startingStars_ = 0;
    bool over_ = false;
};

}  // namespace app
