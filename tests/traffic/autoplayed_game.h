/*
 * Sets up a game that plays itself. The constructor first clears the preferences, the application
 * state, the random generator and the clock, which live outside the object, so a run does not
 * inherit them from the game before. Then it loads the game scene and adds the autopilot to it,
 * and the test steps the engine frame by frame.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/app_setup.h"
#include "app/autoplay.h"
#include "autopilot/autopilot.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"

namespace autopilot_test {

// The real game scene, headless, with the autopilot at the keys. A reckless driver goes after
// `fault`, by default the one its seed picks.
class AutoplayedGame {
public:
    AutoplayedGame(game::AutopilotMode mode, uint64_t seed, std::optional<game::Theme> theme,
                   std::optional<game::DangerType> fault = std::nullopt) {
        app::RegisterComponentTypes();
        platform::Preferences::DeleteAll();
        platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
        platform::Application::Reset();
        platform::Random::SetGenerator(nullptr);
        platform::Random::Default().Seed(seed);
        engine = std::make_unique<platform::Engine>(scene, input);
        platform::Time::Reset();
        platform::LoadSceneFile(scene, "scenes/game");
        pilot = &app::AddAutopilot(scene, mode,
                                   fault.value_or(game::Autopilot::FaultForSeed(seed)), theme);
    }
    ~AutoplayedGame() {
        engine.reset();
        platform::Time::Reset();
    }

    // The engine is built from the scene and the input, so both are declared before it and outlive
    // it.
    platform::Scene scene;
    game::AutopilotInput input;
    std::unique_ptr<platform::Engine> engine;
    game::Autopilot* pilot = nullptr;
};

}  // namespace autopilot_test
