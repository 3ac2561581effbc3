#include "app/app_setup.h"

#include <cstdio>

#include "hazards/register_hazards_components.h"
#include "platform/animation/register_animation_components.h"
#include "platform/application.h"
#include "platform/backends/sqlite_preferences.h"
#include "platform/data_folder.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/render/register_render_components.h"
#include "platform/template.h"
#include "platform/ui/register_ui_components.h"
#include "presentation/register_presentation_components.h"
#include "road/register_road_components.h"
#include "traffic/register_traffic_components.h"

namespace app {

void RegisterComponentTypes() {
    platform::RegisterPlatformComponents();
    platform::RegisterRenderComponents();
    platform::RegisterUiComponents();
    game::RegisterPresentationComponents();
    game::RegisterRoadComponents();
    game::RegisterTrafficComponents();
    platform::RegisterAnimationComponents();
    game::RegisterHazardsComponents();
}

void SetUpCommon(const CommandLine& options) {
    RegisterComponentTypes();
    if (options.seed) {
        platform::Random::Default().Seed(*options.seed);
    } else {
        platform::Random::Default() = platform::SeededRandom::FromClock();
    }
    platform::Application::SetBuildKind(options.touchUi ? platform::BuildKind::Phone
                                                        : platform::BuildKind::Desktop);

    static std::unique_ptr<platform::SqlitePreferences> store;
    const auto folder = platform::DataFolder::Resolve(options.dataDir);
    store = std::make_unique<platform::SqlitePreferences>(folder /
                                                          platform::SqlitePreferences::FileName);
    platform::Preferences::SetStore(store.get());
}

std::optional<Display> OpenDisplay(const CommandLine& options, bool paced, std::string title) {
    platform::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen && !options.windowed;
    settings.paced = paced;
    settings.title = std::move(title);
    std::string error;
    Display display;
    display.window = platform::SdlWindow::Create(settings, error);
    if (display.window == nullptr) {
        std::fprintf(stderr, "roadwise: %s\n", error.c_str());
        return std::nullopt;
    }
    display.renderer = platform::GlRenderer::Create(*display.window, display.window->gles(), error);
    if (display.renderer == nullptr) {
        std::fprintf(stderr, "roadwise: cannot draw with %s: %s\n",
                     display.window->rendererName().c_str(), error.c_str());
        return std::nullopt;
    }
    return display;
}

}  // namespace app
