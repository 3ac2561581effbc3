#include "app/game_app.h"

#include "app/autoplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/app_setup.h"
#include "app/game_session.h"
#include "app/layout_report.h"
#include "autopilot/attract_mode.h"
#include "game_flow/loader_script.h"
#include "platform/application.h"
#include "platform/backends/gl_renderer.h"
#include "platform/backends/gl_screenshot.h"
#include "platform/backends/sdl_window.h"
#include "platform/content_loader.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_frame_renderer.h"
#include "road/segment_manager.h"

namespace app {

namespace {

constexpr int32_t kDefaultScreenshotFrames = 60;
constexpr int32_t kSplashFrames = 2;
constexpr std::string_view kLoaderScene = "scenes/loader";
constexpr std::string_view kGameScene = "scenes/game";

// Shows the loader scene's splash until its loader asks for the game scene; gives the scene
// it asked for.
std::string ShowSplash(platform::IInputBackend& input, platform::IFrameRenderer& renderer) {
    platform::Scene splash;
    platform::Scene::SetCurrent(&splash);
    platform::Engine engine(splash, input);
    engine.SetRenderer(&renderer);
    platform::LoadSceneFile(splash, kLoaderScene);
    for (int32_t i = 0; i < kSplashFrames || !game::LoaderScript::HasRequest(); ++i) {
        engine.Frame(GameSession::kStep);
        if (platform::Application::quitRequested() || i > 600) {
            break;
        }
    }
    platform::Scene::SetCurrent(nullptr);
    return game::LoaderScript::TakeRequest().value_or(std::string(kGameScene));
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

CommandLine WithReplaySeed(const CommandLine& options) {
    CommandLine out = options;
    if (!out.seed && (out.record || out.replay || out.headless)) {
        out.seed = kReplaySeed;
    }
    return out;
}

void UseFreshSaveForSessions(const CommandLine& options) {
    if (options.dataDir || !(options.record || options.replay || options.headless)) {
        return;
    }
    static platform::MemoryPreferences fresh;
    fresh.DeleteAll();
    platform::Preferences::SetStore(&fresh);
}

std::vector<ReplayEvent> LoadReplayFile(const std::string& path) {
    return ReadReplayFile(path);
}

int RunGame(const CommandLine& given) {
    const CommandLine options = WithReplaySeed(given);
    // A malformed replay is refused before anything opens.
    std::vector<ReplayEvent> events;
    if (options.replay) {
        events = LoadReplayFile(*options.replay);
    }
    SetUpCommon(options);
    UseFreshSaveForSessions(options);
    platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
    const bool screenshot = options.screenshot.has_value();
    const bool session = options.replay || options.record || options.autoplay;

    std::optional<Display> display = OpenDisplay(options, !screenshot);
    if (!display) {
        return kNoDisplayExitCode;
    }
    // After the window: a game that cannot draw says so alone, without the sound device's lines.
    SoundOutput sound;
    platform::GlRenderer& renderer = *display->renderer;
    renderer.SetFrameSync(screenshot ? platform::GlRenderer::FrameSync::Finish
                                     : platform::GlRenderer::FrameSync::OneFrameInFlight);
    platform::UiDrawList uiList;
    renderer.SetUiDrawList(&uiList);
    platform::UiFrameRenderer frameRenderer(renderer, uiList);

    platform::IInputBackend* input = &display->window->events();
    std::optional<ReplayInput> replay;
    std::optional<RecordingInput> recorder;
    if (options.replay) {
        replay.emplace(std::move(events), input, *options.replay);
        input = &*replay;
    } else if (options.record) {
        recorder.emplace(*input);
        input = &*recorder;
    }
    std::optional<game::AutopilotInput> autopilot;
    if (options.autoplay) {
        autopilot.emplace(input);
        input = &*autopilot;
    }

    platform::Time::Reset();
    const std::string sceneId =
        session || screenshot ? std::string(kGameScene) : ShowSplash(*input, frameRenderer);
    platform::Scene scene;
    platform::Scene::SetCurrent(&scene);
    platform::Engine engine(scene, *input);
    engine.SetRenderer(&frameRenderer);
    platform::Time::Reset();
    game::SegmentManager::warmOverFrames = !session && !screenshot;
    platform::LoadSceneFile(scene, sceneId);
    if (options.autoplay) {
        AddAutopilotFor(options, scene);
    }
    if (!session) {
        game::AddAttractMode(scene);
    }

    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    const int32_t shotFrame =
        screenshot ? std::max(options.frames.value_or(kDefaultScreenshotFrames), 1) : -1;
    auto captureIfDue = [&](int32_t frame) {
        if (frame == shotFrame - 1) {
            renderer.CaptureNextFrame(&pixels, &width, &height);
        }
    };
    auto writeShot = [&]() {
        std::string error;
        if (!platform::WritePng(*options.screenshot, pixels, width, height, error)) {
            std::fprintf(stderr, "roadwise: %s\n", error.c_str());
            return false;
        }
        return true;
    };

    if (session) {
        GameSession run(engine, options.seconds.value_or(kDefaultRunSeconds));
        while (!platform::Application::quitRequested()) {
            captureIfDue(run.frames());
            const bool going = run.Frame();
            sound.Update(GameSession::kStep);
            if (!going || run.frames() == shotFrame ||
                (options.frames && run.frames() >= *options.frames) ||
                (!screenshot && replay && replay->finished() && GameSession::Stalled())) {
                break;
            }
        }
        std::fputs(run.Report().Lines().c_str(), stdout);
        // A run that ended before the frame asked for goes on showing its summary until then.
        for (int32_t frame = run.frames(); frame < shotFrame; ++frame) {
            captureIfDue(frame);
            engine.Frame(GameSession::kStep);
        }
        if (recorder && !WriteTextFile(*options.record, WriteReplay(recorder->events()))) {
            std::fprintf(stderr, "roadwise: cannot write %s\n", options.record->c_str());
            return 1;
        }
        return screenshot && !writeShot() ? 1 : 0;
    }

    if (screenshot) {
        for (int32_t i = 0; i < shotFrame && !platform::Application::quitRequested(); ++i) {
            captureIfDue(i);
            engine.Frame(GameSession::kStep);
        }
        return writeShot() ? 0 : 1;
    }

    const int32_t frameLimit = options.frames.value_or(-1);
    std::optional<LayoutReport> layout;
    if (options.printLayout) {
        layout.emplace(stdout);
    }
    const platform::SdlEventLoop& windowEvents = display->window->events();
    auto last = std::chrono::steady_clock::now();
    for (int32_t frame = 0; frameLimit < 0 || frame < frameLimit; ++frame) {
        if (platform::Application::quitRequested()) {
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        const float step = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.Frame(std::clamp(step, 0.0f, 0.25f));
        sound.Update(step);
        if (layout) {
            const WindowSizes sizes{windowEvents.windowWidth(), windowEvents.windowHeight(),
                                    windowEvents.drawableWidth(), windowEvents.drawableHeight()};
            layout->AfterFrame(scene, sizes);
        }
    }
    return 0;
}

}  // namespace app
