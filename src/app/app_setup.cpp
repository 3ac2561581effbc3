/*
 * Brings up the process-wide services that the program's modes share, and the window, renderer and
 * sound device for the modes that need them. SetUpCommon belongs before OpenDisplay, because it
 * sets the cache folder of the clip library that OpenDisplay starts loading. PrepareToDraw turns
 * display and file problems into exit codes, while OpenDisplay reports a failure by an empty
 * result. Preferences and AudioOutput are handed plain pointers, so the objects behind them are
 * owned here and must live as long as they are in use. The Emscripten build leaves out the window
 * and the data folder and keeps preferences in browser storage.
 */
#include "app/app_setup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/replay.h"
#include "audio/register_audio_components.h"
#include "autopilot/register_autopilot_components.h"
#include "game_flow/register_game_flow_components.h"
#include "game_flow/run_archive.h"
#include "hazards/register_hazards_components.h"
#include "localization/register_localization_components.h"
#include "menus/register_menus_components.h"
#include "platform/animation/register_animation_components.h"
#include "platform/application.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/clip_library.h"
#include "platform/content_loader.h"
#include "platform/audio/register_audio_components.h"
#include "platform/backends/openal_audio.h"
#ifdef __EMSCRIPTEN__
#include "platform/backends/web_preferences.h"
#else
#include "platform/backends/sqlite_preferences.h"
#endif
#include "platform/component_registry.h"
#include "platform/data_folder.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/render/register_render_components.h"
#include "platform/ui/register_ui_components.h"
#include "platform/ui/ui_assets.h"
#include "presentation/register_presentation_components.h"
#include "progression/register_progression_components.h"
#include "road/register_road_components.h"
#include "traffic/register_traffic_components.h"

namespace app {

void RegisterComponentTypes() {
    platform::RegisterPlatformComponents();
    platform::RegisterRenderComponents();
    platform::RegisterUiComponents();
    // Only the namespace tells this call from the next: they are two functions from two headers,
    // not one call made twice.
    platform::RegisterAudioComponents();
    game::RegisterAudioComponents();
    game::RegisterPresentationComponents();
    game::RegisterRoadComponents();
    game::RegisterTrafficComponents();
    game::RegisterProgressionComponents();
    game::RegisterLocalizationComponents();
    game::RegisterGameFlowComponents();
    game::RegisterMenusComponents();
    platform::RegisterAnimationComponents();
    game::RegisterHazardsComponents();
    game::RegisterAutopilotComponents();
}

void SetUpCommon(const CommandLine& options) {
    RegisterComponentTypes();
    // The seed is optional, so --seed 0 counts as given and makes the run repeatable; the clock is
    // used only when there is no seed at all.
    if (options.seed) {
        platform::Random::Default().Seed(*options.seed);
    } else {
        platform::Random::Default() = platform::SeededRandom::FromClock();
    }
    platform::Application::SetBuildKind(options.touchUi ? platform::BuildKind::Phone
                                                        : platform::BuildKind::Desktop);

#ifdef __EMSCRIPTEN__
    // The page's own storage; the synthesised sounds stay in the page's memory.
    static std::unique_ptr<platform::IBrowserStorage> storage = platform::OpenLocalStorage();
    // The store works through the raw storage pointer. Statics are destroyed in reverse order, so
    // declaring the storage first keeps it alive longer than the store.
    static platform::WebPreferences store(storage.get());
    platform::Preferences::SetStore(&store);
#else
    // Static because Preferences gets a raw pointer to the store below, which has to stay valid
    // long after this function has returned.
    static std::unique_ptr<platform::SqlitePreferences> store;
    const auto folder = platform::DataFolder::Resolve(options.dataDir);
    platform::Log::OpenFile(folder / platform::Log::kFileName);
    store = std::make_unique<platform::SqlitePreferences>(folder /
                                                          platform::SqlitePreferences::FileName);
    platform::Preferences::SetStore(store.get());
    platform::ClipLibrary::Instance().SetCacheFolder(folder / "sound-cache");
    platform::UiAssets::Instance().SetCacheFolder(folder / "icon-cache");
    // Only a player's runs are kept, not those of tools, tests and replays.
    const bool players = !options.headless && !options.replay && !options.record &&
                         !options.autoplay && !options.screenshot && !options.renderAudio &&
                         !options.screen && !options.preview;
    // A run with only --seed still gets a folder; add --headless and the archive is handed an
    // empty optional instead.
    game::RunArchive::SetFolder(players ? std::optional(folder / kKeptRunsFolder) : std::nullopt);
#endif
}

#ifndef __EMSCRIPTEN__

// Needs a renderer in place, since the drawing is built on it. The drawing gives the renderer a
// pointer to its own draw list; it lives on the heap, so that pointer survives a move of the
// Display. Later calls return the same drawing.
platform::IFrameRenderer& Display::Interface() {
    if (interfaceDrawing == nullptr) {
        interfaceDrawing = std::make_unique<InterfaceDrawing>(*renderer);
    }
    return interfaceDrawing->renderer();
}

std::optional<Display> OpenDisplay(const CommandLine& options, bool paced, bool finishEachFrame,
                                   std::string title) {
    // The sounds synthesise on their threads while the window and the scene come up.
    platform::ClipLibrary::Instance().StartLoading(platform::ContentLoader());
    platform::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    // With both flags given, --windowed wins.
    settings.fullscreen = options.fullscreen && !options.windowed;
    settings.paced = paced;
    settings.title = std::move(title);
    std::string error;
    Display display;
    // The window comes first because the renderer is created on it. Returning early on a failure
    // destroys whatever was opened so far.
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
    display.renderer->SetFinishEachFrame(finishEachFrame);
    return display;
}

#endif  // the page has its own canvas (platform/backends/web_canvas.h)

SoundOutput::SoundOutput() : backend_(platform::OpenAlAudio::OpenDevice()) {
    // AudioOutput gets a plain pointer while this object keeps the ownership, so the destructor
    // has to take the pointer back.
    platform::AudioOutput::SetBackend(backend_.get());
}

SoundOutput::~SoundOutput() {
    // This body runs before backend_ is destroyed, so AudioOutput lets go of the backend while it
    // still exists; otherwise it would be left with a dangling pointer.
    platform::AudioOutput::SetBackend(nullptr);
}

void SoundOutput::Update(float unscaledStep) {
    platform::AudioOutput::Update(unscaledStep);
}

}  // namespace app

namespace app {

bool CanWriteFile(const std::string& path, std::string& reason) {
    std::error_code ignored;
    // Has to be asked before fopen, which creates a missing file; afterwards the cleanup below
    // could not tell a new file from one that was there.
    const bool existed = std::filesystem::exists(path, ignored);
    // Appending creates a missing file and leaves an existing one as it is.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        // errno is read at once, before another library call can change it. The reason is written
        // only on failure.
        reason = std::strerror(errno);
        return false;
    }
    std::fclose(file);
    if (!existed) {
        std::filesystem::remove(path, ignored);
    }
    return true;
}

#ifndef __EMSCRIPTEN__
int PrepareToDraw(const CommandLine& options) {
    // These modes go on without a window, so a machine with no display must not stop them.
    if (options.checkCatalogue || options.headless || options.printProgress ||
        options.renderAudio) {
        return 0;
    }
    if (options.screenshot) {
        std::string reason;
        if (!CanWriteFile(*options.screenshot, reason)) {
            std::fprintf(stderr, "roadwise: cannot write the screenshot %s: %s\n",
                         options.screenshot->c_str(), reason.c_str());
            return kRefusedExitCode;
        }
    }
    platform::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen && !options.windowed;
    std::string message;
    // Only a screenshot or a benchmark run may settle for drawing off screen; for the other modes
    // a missing display ends the run.
    const bool offscreenAllowed = options.screenshot || options.benchFrames;
    switch (platform::PrepareDisplay(settings, offscreenAllowed, message)) {
        case platform::DisplayStatus::Ready:
            return 0;
        case platform::DisplayStatus::TooLarge:
            std::fprintf(stderr, "roadwise: %s\n", message.c_str());
            return kRefusedExitCode;
        // Leaves the switch for the message below and exit code 3, where a window that is too
        // large gives 2, so a script can tell the two apart.
        case platform::DisplayStatus::NoDisplay:
            break;
    }
    std::fprintf(stderr, "roadwise: %s\n", message.c_str());
    return kNoDisplayExitCode;
}

#endif

}  // namespace app
