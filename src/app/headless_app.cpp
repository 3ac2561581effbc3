#include "app/headless_app.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>

#include "app/app_setup.h"
#include "app/game_app.h"
#include "autopilot/attract_mode.h"
#include "game_flow/game_state.h"
#include "game_flow/loader_script.h"
#include "game_flow/menu_manager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"
#include "progression/account_data.h"

namespace app {

namespace {

constexpr std::string_view kLoaderScene = "scenes/loader";
constexpr std::string_view kGameScene = "scenes/game";
// As the window: the splash is shown for at least this many frames, and given up on after
// the longest a loader may take.
constexpr int32_t kSplashFrames = 2;
constexpr int32_t kLongestSplashFrames = 600;
constexpr std::string_view kSplashName = "Splash";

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

struct FromStartRun::Scenes {
    platform::Scene splash;
    std::optional<platform::Engine> splashEngine;
    platform::Scene game;
    std::optional<platform::Engine> gameEngine;
    bool inGame = false;
};

FromStartRun::FromStartRun(const CommandLine& options, ReplayInput& replay,
                           platform::IInputBackend& input)
    : replay_(replay),
      input_(input),
      scenes_(std::make_unique<Scenes>()),
      seconds_(options.seconds.value_or(kDefaultRunSeconds)),
      frameLimit_(options.frames) {
    platform::Time::Reset();
    platform::Scene::SetCurrent(&scenes_->splash);
    scenes_->splashEngine.emplace(scenes_->splash, input_);
    platform::LoadSceneFile(scenes_->splash, kLoaderScene);
    startingStars_ = OwnedStars();
}

FromStartRun::~FromStartRun() {
    platform::Scene::SetCurrent(nullptr);
}

bool FromStartRun::Frame() {
    if (over_) {
        return false;
    }
    Scenes& s = *scenes_;
    if (!s.inGame) {
        s.splashEngine->Frame(GameSession::kStep);
        ++frames_;
        if (screens_.empty()) {
            screens_.emplace_back(kSplashName);
        }
        if ((frames_ >= kSplashFrames && game::LoaderScript::HasRequest()) ||
            frames_ > kLongestSplashFrames) {
            const std::string scene =
                game::LoaderScript::TakeRequest().value_or(std::string(kGameScene));
            s.splashEngine.reset();
            platform::Scene::SetCurrent(&s.game);
            s.gameEngine.emplace(s.game, input_);
            platform::Time::Reset();
            platform::LoadSceneFile(s.game, scene);
            game::AddAttractMode(s.game);
            s.inGame = true;
        }
    } else {
        s.gameEngine->Frame(GameSession::kStep);
        ++frames_;
        FollowScreens();
        FollowPlayersRun();
    }
    if (replay_.finished()) {
        ++idleFrames_;
    }
    const bool timeUp =
        run_.time >= seconds_ ||
        idleFrames_ >= static_cast<int32_t>(std::lround(2.0f * seconds_ / GameSession::kStep));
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
    if (screens_.empty() || screens_.back() != shown) {
        screens_.emplace_back(shown);
    }
}

void FromStartRun::FollowPlayersRun() {
    const game::GameState* state = game::GameState::Instance.Get();
    if (state == nullptr || state->attract || state->gameId == 0) {
        return;
    }
    run_.distance = state->distance;
    run_.score = state->score;
    run_.time = state->time;
    run_.fault.reset();
    if (!state->isPlaying) {
        run_.fault = state->lastDangerType;
    }
}

bool FromStartRun::WaitsForThePlayer() const {
    if (!scenes_->inGame) {
        return false;
    }
    const game::GameState* state = game::GameState::Instance.Get();
    const bool runMoving = state != nullptr && state->isPlaying && !state->attract;
    // The look at a fault leads to its summary by itself.
    const game::MenuManager* menus = game::MenuManager::Instance.Get();
    if (menus != nullptr && menus->inFaultView()) {
        return false;
    }
    return !runMoving || GameSession::Stalled();
}

std::string FromStartRun::Lines() const {
    RunReport report = run_;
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

int RunHeadless(const CommandLine& given) {
    const CommandLine options = WithReplaySeed(given);
    // A malformed replay is refused before the run starts.
    std::vector<ReplayEvent> events;
    if (options.replay) {
        events = LoadReplayFile(*options.replay);
    }
    SetUpCommon(options);
    UseFreshSaveForSessions(options);
    platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());

    ReplayInput replay(std::move(events), nullptr, options.replay.value_or("replay"));
    RecordingInput recorder(replay);
    std::string lines;
    if (options.fromStart) {
        FromStartRun run(options, replay, recorder);
        while (run.Frame()) {
        }
        lines = run.Lines();
    } else {
        platform::Scene scene;
        platform::Scene::SetCurrent(&scene);
        platform::Engine engine(scene, recorder);
        platform::Time::Reset();
        platform::LoadSceneFile(scene, kGameScene);

        GameSession run(engine, options.seconds.value_or(kDefaultRunSeconds));
        while (run.Frame() && !platform::Application::quitRequested()) {
            if ((options.frames && run.frames() >= *options.frames) ||
                (replay.finished() && GameSession::Stalled())) {
                break;
            }
        }
        lines = run.Report().Lines();
        platform::Scene::SetCurrent(nullptr);
    }
    std::fputs(lines.c_str(), stdout);
    if (options.record && !WriteTextFile(*options.record, WriteReplay(recorder.events()))) {
        std::fprintf(stderr, "roadwise: cannot write %s\n", options.record->c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
