/*
 * Steps one run of the game at a fixed rate and sums it up in a printable report. The first Frame
 * call notes the stars owned, presses play and marks the start time; each call that finds the run
 * still open then advances the engine one step and checks for an end. Report reads the game's
 * global objects as they stand, so it describes the moment it is called. Its hash lets two runs be
 * compared for the same outcome.
 */
#include "app/game_session.h"

#include <cstdio>
#include <cstring>

#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "progression/account_data.h"
#include "traffic/interactive_obstacle.h"
#include "traffic/obstacle_manager.h"

namespace app {

namespace {

int32_t OwnedStars() {
    const game::AccountData* account = game::AccountData::Instance.Get();
    return account == nullptr ? 0
                              : account->distanceStars + account->scoreStars + account->timeStars;
}

// FNV-1a over the exact bits, with -0 folded into 0 so that equal values hash alike.
class Hasher {
public:
    void Add(float value) {
        value += 0.0f;
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    void Add(int32_t value) { Add(static_cast<uint32_t>(value)); }
    void Add(uint32_t value) {
        // Bytes go in from the lowest up by shifting, so the hash does not depend on the machine's
        // byte order: 0x01020304 is fed as 04, 03, 02, 01.
        for (int32_t i = 0; i < 4; ++i) {
            hash_ = (hash_ ^ ((value >> (8 * i)) & 0xffu)) * 0x100000001b3ull;
        }
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace

std::string RunReport::Lines() const {
    char buffer[512];
    const auto name =
        fault ? game::kDangerTypeNames[static_cast<size_t>(*fault)] : std::string_view("none");
    // The name is a string_view, which need not end in a null, so its length is passed for %.*s.
    std::snprintf(buffer, sizeof buffer,
                  "distance_m: %.2f\nscore: %.2f\ntime_s: %.2f\nstars_earned: %d\nfault: %.*s\n"
                  "frames: %d\nstate_hash: %016llx\n",
                  static_cast<double>(distance), static_cast<double>(score),
                  static_cast<double>(time), starsEarned, static_cast<int>(name.size()),
                  name.data(), frames, static_cast<unsigned long long>(stateHash));
    return buffer;
}

bool GameSession::Frame() {
    if (over_) {
        return false;
    }
    // All of this must come before the first engine step: stars gained in that step then count as
    // earned, and its time counts towards the limit.
    if (frames_ == 0) {
        startingStars_ = OwnedStars();
        if (game::MenuManager* menus = game::MenuManager::Instance.Get()) {
            menus->Play();
        }
        startedAt_ = platform::Time::timeAsDouble();
    }
    engine_.Frame(kStep);
    ++frames_;
    const game::GameState* state = game::GameState::Instance.Get();
    // A missing game state ends the run just as a fault does, so the loop cannot go on without a
    // game.
    const bool faulted = state == nullptr || !state->isPlaying;
    const bool timeUp = platform::Time::timeAsDouble() - startedAt_ >= seconds_;
    over_ = faulted || timeUp;
    return !over_;
}

bool GameSession::Stalled() {
    const game::MenuManager* menus = game::MenuManager::Instance.Get();
    // With no menu manager there is nothing to run a countdown, so a stopped clock alone counts as
    // stalled. Game time cannot reach the limit in that state, which is why callers test for it.
    return platform::Time::timeScale() == 0.0f && (menus == nullptr || !menus->resumeGameCoroutine);
}

RunReport GameSession::Report() const {
    RunReport report;
    if (const game::GameState* state = game::GameState::Instance.Get()) {
        report.distance = state->distance;
        report.score = state->score;
        report.time = state->time;
        // lastDangerType is used only if play has stopped after at least one frame; a run cut off
        // by its time limit while still playing reports no fault.
        if (!state->isPlaying && frames_ > 0) {
            report.fault = state->lastDangerType;
        }
    }
    report.starsEarned = OwnedStars() - startingStars_;
    report.frames = frames_;
    report.stateHash = StateHash();
    return report;
}

// The order of fields and obstacles is part of the result, so adding, dropping or reordering an
// Add changes the hash of an otherwise equal run. Null entries are skipped and leave no trace.
uint64_t GameSession::StateHash() {
    Hasher hash;
    if (const game::GameState* state = game::GameState::Instance.Get()) {
        hash.Add(state->distance);
        hash.Add(state->score);
        hash.Add(state->time);
    }
    if (const game::ObstacleManager* registry = game::ObstacleManager::Instance.Get()) {
        for (const auto& entry : registry->obstacles) {
            const game::InteractiveObstacle* obstacle = entry.Get();
            if (obstacle == nullptr) {
                continue;
            }
            const glm::vec3 position = obstacle->transform().position();
            hash.Add(position.x);
            hash.Add(position.y);
            hash.Add(position.z);
            hash.Add(obstacle->speed);
            hash.Add(obstacle->segmentNumber);
            hash.Add(obstacle->sectionNumber);
            hash.Add(obstacle->sectionCovered);
            hash.Add(obstacle->pathNumber);
            hash.Add(obstacle->turningTimer);
        }
    }
    return hash.value();
}

}  // namespace app
