#include "app/screen_app.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/app_setup.h"
#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/game_session.h"
#include "app/game_world.h"
#include "autopilot/attract_mode.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "localization/localization_manager.h"
#include "platform/application.h"
#include "platform/backends/gl_renderer.h"
#include "platform/backends/sdl_window.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace app {

namespace {

constexpr int32_t kDefaultSettleFrames = 40;
// The road runs this long before the in-run screens are looked at: past the countdown.
constexpr int32_t kRoadFrames = 200;
// Text measures are rounded to whole pixels at some sizes; a hair's breadth is no overflow.
constexpr float kTolerance = 1.0f;

std::string PathOf(const platform::GameObject& object) {
    std::string path = object.name();
    for (const platform::Transform* t = object.transform().parent(); t != nullptr;
         t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

}  // namespace

std::vector<LabelOverflow> FindOverflowingLabels(platform::Scene& scene, int32_t* checked) {
    std::vector<LabelOverflow> found;
    int32_t labels = 0;
    for (platform::Component* component : scene.components()) {
        auto* text = dynamic_cast<platform::Text*>(component);
        if (text == nullptr || !text->isActiveAndEnabled() || text->text().empty()) {
            continue;
        }
        const platform::RectTransform* rect = text->rectTransform();
        if (rect == nullptr) {
            continue;
        }
        ++labels;
        const glm::vec2 box = rect->size();
        const bool wraps = text->horizontalOverflow() == platform::HorizontalWrapMode::Wrap;
        const float needed = wraps ? text->preferredHeight() : text->preferredWidth();
        const float available = wraps ? box.y : box.x;
        if (needed > available + kTolerance) {
            found.push_back({PathOf(text->gameObject()), text->text(), needed, available});
        }
    }
    if (checked != nullptr) {
        *checked = labels;
    }
    return found;
}

std::optional<game::MenuType> MenuTypeNamed(std::string_view name) {
    const auto& names = game::kMenuTypeNames;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
        return std::nullopt;
    }
    return static_cast<game::MenuType>(found - names.begin());
}

void OpenScreen(game::MenuType type) {
    using game::MenuType;
    game::MenuManager* menus = game::MenuManager::Instance.Get();
    if (menus == nullptr) {
        return;
    }
    switch (type) {
        case MenuType::InGameUI:
        case MenuType::PauseMenu:
        case MenuType::SummaryMenu:
            menus->Play();
            return;
        case MenuType::ConfirmExitMenu:
            menus->ShowConfirmExitGameMenu();
            return;
        default:
            menus->ShowMenu(type);
            return;
    }
}

namespace {

bool OverTheRoad(game::MenuType type) {
    return type == game::MenuType::InGameUI || type == game::MenuType::PauseMenu ||
           type == game::MenuType::SummaryMenu;
}

// The screen on show, reached the way a player reaches it: from the starting screen, or over
// a run that has passed its countdown (then paused, or ended by a crash).
void ReachScreen(game::MenuType type, FrameLoop& loop) {
    loop.Run(loop.frames() + 1);
    OpenScreen(type);
    if (OverTheRoad(type)) {
        loop.Run(loop.frames() + kRoadFrames);
    }
    if (type == game::MenuType::PauseMenu) {
        if (game::MenuManager* menus = game::MenuManager::Instance.Get()) {
            menus->ShowPauseMenu();
        }
    } else if (type == game::MenuType::SummaryMenu) {
        if (game::GameState* state = game::GameState::Instance.Get()) {
            state->EndGame(game::DangerType::CollisionWithCar);
        }
    }
}

int ReportLabels(const CommandLine& options, platform::Scene& scene) {
    int32_t checked = 0;
    const std::vector<LabelOverflow> overflows = FindOverflowingLabels(scene, &checked);
    const bool english = game::LocalizationManager::selectedLanguage == game::Language::EN;
    std::printf("screen: %s\nlanguage: %s\nlabels: %d\noverflowing_labels: %zu\n",
                options.screen->c_str(), english ? "en" : "pl", checked, overflows.size());
    for (const LabelOverflow& overflow : overflows) {
        std::printf("overflow: %s: %.0f > %.0f: %s\n", overflow.path.c_str(), overflow.needed,
                    overflow.available, overflow.text.c_str());
    }
    return overflows.empty() ? 0 : 1;
}

}  // namespace

int RunScreen(const CommandLine& options) {
    const std::optional<game::MenuType> type = MenuTypeNamed(*options.screen);
    if (!type) {
        std::fprintf(stderr, "roadwise: no screen named \"%s\"; the screens are:\n",
                     options.screen->c_str());
        for (const std::string_view name : game::kMenuTypeNames) {
            std::fprintf(stderr, "  %.*s\n", static_cast<int>(name.size()), name.data());
        }
        return 2;
    }
    StartUp(options);
    std::optional<Display> display = OpenDisplay(options, false, true);
    if (!display) {
        return kNoDisplayExitCode;
    }
    GameWorld world(display->window->events(), &display->Interface());
    world.Open(kGameScene, GameWorld::Behind::Nothing);
    if (options.language) {
        // Only for this look: the stored choice stays as it is.
        game::LocalizationManager::ChangeLanguage(*options.language == "en" ? game::Language::EN
                                                                            : game::Language::PL);
    }
    if (!OverTheRoad(*type)) {
        game::AddAttractMode(world.scene());
    }
    FrameLoop loop(Pace::Fixed, [&](float step) { return world.Frame(step); });
    ReachScreen(*type, loop);
    const int32_t settle = std::max(options.frames.value_or(kDefaultSettleFrames), 1);
    FrameCapture shot(*display->renderer, loop.frames() + settle - 1);
    if (options.screenshot) {
        loop.SetFrameWatcher([&](int32_t frame) { shot.Watch(frame); });
    }
    loop.Run(loop.frames() + settle);
    int result = ReportLabels(options, world.scene());
    if (options.screenshot && !shot.Write(*options.screenshot)) {
        result = 1;
    }
    return result;
}

}  // namespace app
