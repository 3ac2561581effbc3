/*
 * Plays one session of the game scene without opening a display and prints its report. It prepares
 * the seed, replay and save with the same helpers as the windowed game, then steps a GameSession
 * until it ends or a limit is met.
 */
#include "app/headless_app.h"

#include <cstdio>

#include "app/app_setup.h"
#include "app/game_app.h"
#include "app/game_session.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"

namespace app {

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

    platform::Scene scene;
    platform::Scene::SetCurrent(&scene);
    // The null stands where the windowed game passes its window's events, so the replay's events
    // are the only input.
    ReplayInput input(std::move(events), nullptr);
    platform::Engine engine(scene, input);
    platform::Time::Reset();
    platform::LoadSceneFile(scene, "scenes/game");

    GameSession run(engine, options.seconds.value_or(kDefaultRunSeconds));
    // Frame() is evaluated first, so even --frames 0 runs one frame.
    while (run.Frame() && !platform::Application::quitRequested()) {
        if ((options.frames && run.frames() >= *options.frames) ||
            (input.finished() && GameSession::Stalled())) {
            break;
        }
    }
    std::fputs(run.Report().Lines().c_str(), stdout);
    platform::Scene::SetCurrent(nullptr);
    return 0;
}

}  // namespace app
