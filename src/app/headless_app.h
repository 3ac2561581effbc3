#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "app/replay.h"

namespace platform {
class IInputBackend;
}

namespace app {

class GameWorld;

// The game scene with no window and no sound device, at a fixed 1/60 s step, as fast as it
// can: a run starts at frame 0 as the play button starts one (fed by --replay FILE when
// given) and ends at its first fault, after --seconds of game time or after --frames frames;
// then the run's report is printed, one key: value a line. With --record FILE the input the
// run received is written there.
//
// With --from-start the game starts where the window starts instead: the splash, then the
// starting screen with the drive behind it, and the replay presses the buttons.
int RunHeadless(const CommandLine& options);

// The game as the window opens it, headless and at the fixed step: the splash until it asks
// for the game scene, then that scene with the drive behind the starting screen. Frame 0 is
// the splash's first. Once the input has run out it goes on until the game waits for the
// player (a screen up and no run moving, a pause, the end of a run), the player's run has
// lasted --seconds, or that long has passed since the last input; --frames N stops it at N.
class FromStartRun {
public:
    FromStartRun(const CommandLine& options, ReplayInput& replay, platform::IInputBackend& input);
    ~FromStartRun();
    FromStartRun(const FromStartRun&) = delete;
    FromStartRun& operator=(const FromStartRun&) = delete;

    // One frame; false once the run is over (and from then on).
    bool Frame();
    int32_t frames() const { return frames_; }
    // The player's own run (never the drive behind the menus), then "screen: NAME" and
    // "screens: A>B>...", every screen shown in order.
    std::string Lines() const;

private:
    void FollowScreens();
    void FollowPlayersRun();
    bool WaitsForThePlayer() const;

    ReplayInput& replay_;
    std::unique_ptr<GameWorld> world_;
    float seconds_;
    std::optional<int32_t> frameLimit_;
    int32_t frames_ = 0;
    int32_t idleFrames_ = 0;
    int32_t startingStars_ = 0;
    bool over_ = false;
    RunReport run_;
    std::vector<std::string> screens_;
};

}  // namespace app
