/*
 * Plays a run with no renderer and prints its report. RunHeadless lets a recorder read from the
 * replay and hands that input to one of two paths: PlayGameScene opens the game scene and leaves
 * the run to a GameSession, while FromStartRun begins at the splash and watches the game's shared
 * instances to learn which screens and run came up. Both step at a fixed rate, and a recording is
 * written after the report is printed.
 */
#include "app/headless_app.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>

#include "app/app_setup.h"
#include "app/frame_loop.h"
#include "app/game_app.h"
#include "app/game_world.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "platform/application.h"
#include "progression/account_data.h"

namespace app {

namespace {

constexpr std::string_view kSplashName = "Splash";

// Gives 0 while there is no account, so the count taken just after the splash opens can serve as
// the baseline that Lines subtracts.
int32_t OwnedStars() {
    const game::AccountData* account = game::AccountData::Instance.Get();
    return account == nullptr ? 0
                              : account->distanceStars + account->scoreStars + account->timeStars;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

FromStartRun::FromStartRun(const CommandLine& options, ReplayInput& replay,
                           platform::IInputBackend& input)
    : replay_(replay),
      world_(std::make_unique<GameWorld>(input, nullptr)),
      seconds_(options.seconds.value_or(kDefaultRunSeconds)),
      frameLimit_(options.frames) {
    world_->OpenSplash();
    startingStars_ = OwnedStars();
}

FromStartRun::~FromStartRun() = default;

bool FromStartRun::Frame() {
    if (over_) {
        return false;
    }
    // Read before the step, because the frame that leaves the splash still belongs to the splash
    // though onSplash() is false after it.
    const bool onSplash = world_->onSplash();
    world_->Frame(GameSession::kStep);
    ++frames_;
    if (onSplash) {
        if (screens_.empty()) {
            screens_.emplace_back(kSplashName);
        }
    } else {
        FollowScreens();
        FollowPlayersRun();
    }
    if (replay_.finished()) {
        ++idleFrames_;
    }
    // The run's time stands still on a menu, so frames after the replay's end are counted as well.
    // For 120 s that second limit is 2 * 120 * 60 = 14400 idle frames.
    const bool timeUp =
        run_.time >= seconds_ ||
        idleFrames_ >= static_cast<int32_t>(std::lround(2.0f * seconds_ / GameSession::kStep));
    // With --frames, just the frame count or a quit request ends the run; the time limits and the
    // wait for a player are then ignored.
    over_ = (frameLimit_ && frames_ >= *frameLimit_) || platform::Application::quitRequested() ||
            (!frameLimit_ && (timeUp || (replay_.finished() && WaitsForThePlayer())));
    return !over_;
}

void FromStartRun::FollowScreens() {
    const game::MenuManager* menus = game::MenuManager::Instance.Get();
    if (menus == nullptr || menus->menuQueue.empty()) {
        return;
    }
    const std::string_view shown =
        game::kMenuTypeNames[static_cast<size_t>(menus->menuQueue.back())];
    // A screen that stays up for many frames is listed once, but coming back to it after another
    // lists it again.
    if (screens_.empty() || screens_.back() != shown) {
        screens_.emplace_back(shown);
    }
}

void FromStartRun::FollowPlayersRun() {
    const game::GameState* state = game::GameState::Instance.Get();
    // Returning early leaves run_ with the figures last copied, so the attract drive cannot
    // overwrite those of the player's run.
    if (state == nullptr || state->attract || state->gameId == 0) {
        return;
    }
    run_.distance = state->distance;
    run_.score = state->score;
    run_.time = state->time;
    // Cleared on each copy, so a new run does not carry the fault of the one before it.
    run_.fault.reset();
    if (!state->isPlaying) {
        run_.fault = state->lastDangerType;
    }
}

// Tells whether nothing more would happen without input, which ends the run once the replay is
// finished. The splash does not count as waiting, since the world moves on from it by itself.
bool FromStartRun::WaitsForThePlayer() const {
    if (world_->onSplash()) {
        return false;
    }
    const game::GameState* state = game::GameState::Instance.Get();
    const bool runMoving = state != nullptr && state->isPlaying && !state->attract;
    // The look at a fault leads to its summary by itself.
    const game::MenuManager* menus = game::MenuManager::Instance.Get();
    if (menus != nullptr && menus->inFaultView()) {
        return false;
    }
    // Either no player's run is moving, as on a menu, or one is but its clock stands.
    return !runMoving || GameSession::Stalled();
}

std::string FromStartRun::Lines() const {
    RunReport report = run_;
    // FollowPlayersRun copies only distance, score, time and fault; the other fields are filled in
    // here, in a copy, so run_ stays unchanged.
    report.starsEarned = OwnedStars() - startingStars_;
    report.frames = frames_;
    report.stateHash = GameSession::StateHash();
    std::string lines = report.Lines();
    lines += "screen: " + (screens_.empty() ? std::string("none") : screens_.back()) + "\n";
    lines += "screens: ";
    for (size_t i = 0; i < screens_.size(); ++i) {
        lines += (i == 0 ? "" : ">") + screens_[i];
    }
    lines += "\n";
    return lines;
}

namespace {

// The game scene's run from its first frame, with no splash.
std::string PlayGameScene(const RunStart& start, const ReplayInput& replay,
                          platform::IInputBackend& input) {
    const CommandLine& options = start.options;
    GameWorld world(input, nullptr);
    world.Open(kGameScene, GameWorld::Behind::Nothing);
    std::optional<KeptRunPlayback> kept;
    if (start.kept) {
        kept.emplace(*start.kept, world.engine());
    }
    GameSession run(world.engine(), options.seconds.value_or(kDefaultRunSeconds));
    FrameLoop loop(Pace::Fixed, [&](float) {
        // A finished replay is not enough to stop: while the clock runs, the run goes on to its
        // fault or time limit.
        return run.Frame() && !(options.frames && run.frames() >= *options.frames) &&
               !(replay.finished() && GameSession::Stalled());
    });
    loop.Run();
    return run.Report().Lines();
}

}  // namespace

int RunHeadless(const CommandLine& given) {
    RunStart start = StartRun(given);
    const CommandLine& options = start.options;
    // Without --replay the event list is empty and the run gets no replayed input; the null says
    // there is no other input beneath it.
    ReplayInput replay(std::move(start.events), nullptr, options.replay.value_or("replay"));
    RecordingInput recorder(replay);
    std::string lines;
    if (options.fromStart) {
        FromStartRun run(options, replay, recorder);
        FrameLoop loop(Pace::Fixed, [&](float) { return run.Frame(); });
        loop.Run();
        lines = run.Lines();
    } else {
        lines = PlayGameScene(start, replay, recorder);
    }
    std::fputs(lines.c_str(), stdout);
    if (options.record && !WriteTextFile(*options.record, WriteReplay(recorder.events()))) {
        std::fprintf(stderr, "roadwise: cannot write %s\n", options.record->c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
