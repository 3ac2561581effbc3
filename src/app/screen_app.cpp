/*
 * Opens the game scene on one menu screen, or on each in turn, measures whether the shown labels
 * fit their boxes, prints the result and can save pictures of it. RunScreen turns the name into a
 * menu type and opens the display once; ShowScreen then builds a GameWorld for each screen, steps
 * it there through a FrameLoop, lets it settle and reports. The order matters: the language and
 * text size are overridden after the scene has opened, labels are measured after the last settling
 * frame, and the text-free backdrop is drawn last. The worst result among the screens becomes the
 * exit code.
 */
#include "app/screen_app.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/app_setup.h"
#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/game_session.h"
#include "app/game_world.h"
#include "autopilot/attract_mode.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "localization/localization_manager.h"
#include "options/player_options.h"
#include "platform/application.h"
#include "platform/backends/gl_renderer.h"
#include "platform/backends/gl_screenshot.h"
#include "platform/backends/sdl_window.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"

namespace app {

namespace {

constexpr int32_t kDefaultSettleFrames = 40;
// The road runs this long before the in-run screens are looked at: past the countdown.
constexpr int32_t kRoadFrames = 200;
// Bounds the wait in ReachScreen, so a fault view that never ends cannot hang the run.
constexpr int32_t kFaultViewFramesAtMost = 600;
// Text measures are rounded to whole pixels at some sizes; a hair's breadth is no overflow.
constexpr float kTolerance = 1.0f;
constexpr std::string_view kAllScreens = "all";

// Walks up the parents and puts each name in front, so the root comes first: Label under Play
// under Menu gives "Menu/Play/Label". An object without a parent gives its bare name.
std::string PathOf(const platform::GameObject& object) {
    std::string path = object.name();
    for (const platform::Transform* t = object.transform().parent(); t != nullptr;
         t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

}  // namespace

// Only labels that are active, hold text and have a rect are measured, and `checked` counts just
// those. It may be null when the caller wants no count.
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
        // One dimension is compared for each label. Wrapped text keeps to the width and grows
        // downwards, so its height decides; unwrapped text runs on sideways, so its width does. An
        // unwrapped label that is too tall is therefore not reported.
        const bool wraps = text->horizontalOverflow() == platform::HorizontalWrapMode::Wrap;
        const float needed = wraps ? text->preferredHeight() : text->preferredWidth();
        const float available = wraps ? box.y : box.x;
        // In a box 200 wide, text that needs 200.8 passes and text that needs 201.5 is reported.
        if (needed > available + kTolerance) {
            found.push_back({PathOf(text->gameObject()), text->text(), needed, available});
        }
    }
    if (checked != nullptr) {
        *checked = labels;
    }
    return found;
}

// The position of a name in kMenuTypeNames is taken as the enum value, so that array must keep the
// order of MenuType. The match is exact, case included; any other name gives nullopt.
std::optional<game::MenuType> MenuTypeNamed(std::string_view name) {
    const auto& names = game::kMenuTypeNames;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
        return std::nullopt;
    }
    return static_cast<game::MenuType>(found - names.begin());
}

// Does nothing when the scene has no menu manager. The caller gets no sign of that.
void OpenScreen(game::MenuType type) {
    using game::MenuType;
    game::MenuManager* menus = game::MenuManager::Instance.Get();
    if (menus == nullptr) {
        return;
    }
    switch (type) {
        // All three begin with a run. This call only starts it; ReachScreen brings up the pause or
        // the summary once the road has been running for a while.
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

// A label as the player sees it, in window pixels from the top-left corner.
void PrintLabels(platform::Scene& scene, int32_t windowHeight) {
    for (platform::Component* component : scene.components()) {
        auto* text = dynamic_cast<platform::Text*>(component);
        // The filter of FindOverflowingLabels with one more condition: a label drawn fully
        // transparent is left out. The number of "label:" lines can thus be lower than the
        // "labels:" count.
        if (text == nullptr || !text->isActiveAndEnabled() || text->text().empty() ||
            text->drawColor().a <= 0.0f) {
            continue;
        }
        const platform::RectTransform* rect = text->rectTransform();
        if (rect == nullptr) {
            continue;
        }
        const platform::UiRect box = rect->screenRect();
        const glm::vec4 color = text->drawColor();
        // The box is the label's size scaled to pixels, so the font scales as it does.
        const float pixelSize =
            text->fontSize() * text->shownScale() * box.height() / std::max(rect->size().y, 1e-3f);
        // Screen rects have y pointing up, so the top edge is the window height minus max.y: in a
        // window 1080 high, max.y 1000 prints as 80. Colour channels are rounded to bytes, 0.5
        // becoming 127.5 and then 80 in hex. The path comes last because object names may contain
        // spaces.
        std::printf("label: %ld %ld %ld %ld %.1f %s #%02x%02x%02x %s\n", std::lround(box.min.x),
                    std::lround(windowHeight - box.max.y), std::lround(box.width()),
                    std::lround(box.height()), pixelSize,
                    text->fontStyle() == platform::FontStyle::Bold ? "bold" : "normal",
                    static_cast<unsigned>(std::lround(color.r * 255.0f)),
                    static_cast<unsigned>(std::lround(color.g * 255.0f)),
                    static_cast<unsigned>(std::lround(color.b * 255.0f)),
                    PathOf(text->gameObject()).c_str());
    }
    // The icons too, for the checks that tell a state by its sign.
    for (platform::Component* component : scene.components()) {
        auto* image = dynamic_cast<platform::Image*>(component);
        // Only sprites under "icons/" are listed, and "icons/panel" is left out although it has
        // that prefix.
        if (image == nullptr || !image->isActiveAndEnabled() || image->sprite() == nullptr ||
            !image->sprite()->name.starts_with("icons/") ||
            image->sprite()->name == "icons/panel") {
            continue;
        }
        const platform::RectTransform* rect = image->rectTransform();
        if (rect == nullptr) {
            continue;
        }
        const platform::UiRect box = rect->screenRect();
        std::printf("image: %ld %ld %ld %ld %s %s\n", std::lround(box.min.x),
                    std::lround(windowHeight - box.max.y), std::lround(box.width()),
                    std::lround(box.height()), image->sprite()->name.c_str(),
                    PathOf(image->gameObject()).c_str());
    }
}

// The frame once more, every text hidden: what each label is drawn over.
void CaptureBackdrop(platform::Scene& scene, platform::GlRenderer& renderer,
                     platform::IFrameRenderer& frameRenderer, std::vector<uint8_t>& pixels,
                     int32_t& width, int32_t& height) {
    // Keeps each text with its own tint, so that the scene can be put back exactly as it was after
    // the capture.
    std::vector<std::pair<platform::Text*, glm::vec4>> hidden;
    for (platform::Component* component : scene.components()) {
        if (auto* text = dynamic_cast<platform::Text*>(component)) {
            hidden.emplace_back(text, text->tint());
            // Only alpha drops to zero. The text objects stay active and keep their colour.
            text->SetTint(glm::vec4(glm::vec3(text->tint()), 0.0f));
        }
    }
    // The capture has to be requested before the frame is rendered. The scene is drawn again
    // without a game step in between, so nothing has moved since the last frame of the loop.
    renderer.CaptureNextFrame(&pixels, &width, &height);
    frameRenderer.Render(scene);
    frameRenderer.Present();
    for (const auto& [text, tint] : hidden) {
        text->SetTint(tint);
    }
}

// "menu.png" becomes "menu.backdrop.png", and so does plain "menu". A name that is nothing but
// ".png" is not stripped, which would leave an empty stem.
std::string BackdropPath(const std::string& picture) {
    const std::string_view png = ".png";
    const bool hasPng = picture.size() > png.size() && picture.ends_with(png);
    return (hasPng ? picture.substr(0, picture.size() - png.size()) : picture) + ".backdrop.png";
}

// Decides two things that must agree: ReachScreen runs the road for these screens, and ShowScreen
// leaves out the attract mode it adds for the others.
bool OverTheRoad(game::MenuType type) {
    return type == game::MenuType::InGameUI || type == game::MenuType::PauseMenu ||
           type == game::MenuType::SummaryMenu;
}

// The screen on show, reached the way a player reaches it: from the starting screen, or over
// a run that has passed its countdown (then paused, or ended by a crash).
void ReachScreen(game::MenuType type, FrameLoop& loop) {
    // Run takes a total frame count, not a number of further frames, hence the sum with frames()
    // here and below. One frame passes before the screen is asked for.
    loop.Run(loop.frames() + 1);
    OpenScreen(type);
    if (OverTheRoad(type)) {
        loop.Run(loop.frames() + kRoadFrames);
    }
    // The pause and the crash come only after the road frames above; earlier they would fall into
    // the countdown.
    if (type == game::MenuType::PauseMenu) {
        if (game::MenuManager* menus = game::MenuManager::Instance.Get()) {
            menus->ShowPauseMenu();
        }
    } else if (type == game::MenuType::SummaryMenu) {
        if (game::GameState* state = game::GameState::Instance.Get()) {
            state->EndGame(game::DangerType::CollisionWithCar);
        }
        // The look at the fault comes first, as in play; the summary follows it.
        for (int32_t i = 0; i < kFaultViewFramesAtMost; ++i) {
            // Looked up afresh on each turn, since a frame has run in between. The wait ends as
            // soon as the view is over or the manager is gone.
            const game::MenuManager* menus = game::MenuManager::Instance.Get();
            if (menus == nullptr || !menus->inFaultView()) {
                break;
            }
            loop.Run(loop.frames() + 1);
        }
    }
}

// Prints the summary lines, then one line for each overflow. Gives 1 if there is at least one
// overflow, otherwise 0, which ShowScreen passes on as its result.
int ReportLabels(game::MenuType type, platform::Scene& scene) {
    int32_t checked = 0;
    const std::vector<LabelOverflow> overflows = FindOverflowingLabels(scene, &checked);
    const bool english = game::LocalizationManager::selectedLanguage == game::Language::EN;
    const std::string_view name = game::kMenuTypeNames[static_cast<size_t>(type)];
    std::printf("screen: %.*s\nlanguage: %s\ntext_size: %ld\nlabels: %d\noverflowing_labels: %zu\n",
                static_cast<int>(name.size()), name.data(), english ? "en" : "pl",
                std::lround(platform::Text::sizeScale() * 100.0f), checked, overflows.size());
    for (const LabelOverflow& overflow : overflows) {
        std::printf("overflow: %s: %.0f > %.0f: %s\n", overflow.path.c_str(), overflow.needed,
                    overflow.available, overflow.text.c_str());
    }
    return overflows.empty() ? 0 : 1;
}

int ShowScreen(game::MenuType type, const std::optional<std::string>& screenshot,
               const CommandLine& options, Display& display) {
    // Each call has its own world, so in an "all" run no screen starts from the state the one
    // before left in its scene. The world is declared before the loop, whose step function holds a
    // reference to it.
    GameWorld world(display.window->events(), &display.Interface());
    world.Open(kGameScene, GameWorld::Behind::Nothing);
    if (options.language) {
        // Only for this look: the stored choice stays as it is.
        game::LocalizationManager::ChangeLanguage(*options.language == "en" ? game::Language::EN
                                                                            : game::Language::PL);
    }
    if (options.textSize) {
        // Only for this look, as the language: the stored size, which the scene has just read,
        // stays as it is.
        game::PlayerOptions::Current().textSizePercent = *options.textSize;
        // The option is a percentage and the scale a factor: 125 gives 1.25.
        platform::Text::SetSizeScale(static_cast<float>(*options.textSize) / 100.0f);
    }
    if (!OverTheRoad(type)) {
        game::AddAttractMode(world.scene());
    }
    FrameLoop loop(Pace::Fixed, [&](float step) { return world.Frame(step); });
    ReachScreen(type, loop);
    // At least one frame runs even with --frames 0, since the picture is taken on the last
    // settling frame.
    const int32_t settle = std::max(options.frames.value_or(kDefaultSettleFrames), 1);
    // Frames are numbered from 0, so the last one is the total minus 1. With 201 frames already
    // run and the default of 40, the picture is frame 240 and the loop stops at a total of 241.
    FrameCapture shot(*display.renderer, loop.frames() + settle - 1);
    if (screenshot) {
        loop.SetFrameWatcher([&](int32_t frame) { shot.Watch(frame); });
    }
    loop.Run(loop.frames() + settle);
    int result = ReportLabels(type, world.scene());
    if (options.printLabels) {
        PrintLabels(world.scene(), options.height);
    }
    // A picture that cannot be written fails the screen even when its labels fit.
    if (screenshot && !shot.Write(*screenshot)) {
        result = 1;
    }
    // The backdrop needs both options, as it is the companion of the picture and the printed label
    // boxes. Its pixels are captured after the normal picture has been taken.
    if (screenshot && options.printLabels) {
        std::vector<uint8_t> pixels;
        int32_t width = 0;
        int32_t height = 0;
        CaptureBackdrop(world.scene(), *display.renderer, display.Interface(), pixels, width,
                        height);
        std::string error;
        if (!platform::WritePng(BackdropPath(*screenshot), pixels, width, height, error)) {
            std::fprintf(stderr, "roadwise: %s\n", error.c_str());
            result = 1;
        }
    }
    // Puts this screen's lines out before an "all" run goes on to the next.
    std::fflush(stdout);
    return result;
}

}  // namespace

// options.screen must hold a value; it is dereferenced unchecked. An unknown name returns before
// StartUp, so it opens no display.
int RunScreen(const CommandLine& options) {
    // "all": every screen in turn in one process, each picture NAME.png in the --screenshot
    // folder.
    const bool all = *options.screen == kAllScreens;
    const std::optional<game::MenuType> type = MenuTypeNamed(*options.screen);
    if (!type && !all) {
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
    if (!all) {
        return ShowScreen(*type, options.screenshot, options, *display);
    }
    int result = 0;
    for (size_t i = 0; i < game::kMenuTypeNames.size(); ++i) {
        const auto each = static_cast<game::MenuType>(i);
        std::optional<std::string> picture;
        if (options.screenshot) {
            picture = *options.screenshot + "/" + std::string(game::kMenuTypeNames[i]) + ".png";
        }
        // A failing screen does not stop the run. The highest result wins, so one 1 among zeros
        // makes the whole run give 1.
        result = std::max(result, ShowScreen(each, picture, options, *display));
    }
    return result;
}

}  // namespace app
