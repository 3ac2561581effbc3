// The browser build's entry point. The page passes its query (?touch-ui&lang=pl&seed=3) as
// command-line flags; main sets the game up and hands the frame to the browser, which calls it
// once per animation frame.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/web_game.h"
#include "platform/backends/web_canvas.h"
#include "platform/content_loader.h"
#include "platform/log.h"

namespace {

std::unique_ptr<app::WebGame> game;

// clang-format off
EM_JS(void, roadwise_report, (int level, const char* text), {
    const line = UTF8ToString(text);
    if (level >= 3) console.error(line); else if (level == 2) console.warn(line); else console.log(line);
});

EM_JS(void, roadwise_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

EM_JS(void, roadwise_failed, (const char* text), {
    if (Module.onFailure) Module.onFailure(UTF8ToString(text));
});
// clang-format on

void Fail(const std::string& message) {
    roadwise_report(3, ("roadwise: " + message).c_str());
    roadwise_failed(message.c_str());
}

void OnAnimationFrame() {
    if (!game) {
        return;
    }
    try {
        game->Frame(emscripten_get_now());
    } catch (const std::exception& error) {
        // Broken content stops the game with its place named, never a dead page in silence.
        game.reset();
        emscripten_cancel_main_loop();
        Fail(error.what());
        return;
    }
    if (game->framesDrawn() == 1) {
        roadwise_first_frame();
    }
}

}  // namespace

// The page's window.roadwiseStatus() reads this; "{}" before the game has started.
extern "C" EMSCRIPTEN_KEEPALIVE const char* roadwise_status() {
    static std::string status;
    status = game ? game->Status() : "{}";
    return status.c_str();
}

int main(int argc, char** argv) {
    platform::Log::SetSink([](platform::LogLevel level, std::string_view message) {
        const std::string line(message);
        roadwise_report(static_cast<int>(level), line.c_str());
    });
    app::CommandLine options = app::ParseCommandLine(argc, argv);
    if (!options.errors.empty()) {
        for (const auto& error : options.errors) {
            Fail(error);
        }
        return 2;
    }
    options.touchUi = options.touchUi || platform::WebCanvas::TouchDevice();
    try {
        std::string error;
        game = app::WebGame::Start(options, error);
        if (!game) {
            Fail(error);
            return 3;
        }
    } catch (const std::exception& error) {
        Fail(error.what());
        return 1;
    }
    emscripten_set_main_loop(&OnAnimationFrame, 0, 1);
    return 0;
}
