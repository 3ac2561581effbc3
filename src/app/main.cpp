/*
 * Parses the command line, then hands over to the one mode it asks for and returns that mode's
 * exit code. Run tests the options in a fixed order and the first match wins, so the order decides
 * what a mix of options does. Exceptions from any mode end up in main, which prints them and
 * returns 1.
 */
#include <cstdio>
#include <exception>
#include <string>

#include "app/app_setup.h"
#include "app/autoplay.h"
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/headless_app.h"
#include "app/screen_app.h"
#include "app/tools/catalogue_check.h"
#include "app/tools/check_content.h"
#include "app/tools/print_progress.h"
#include "app/tools/render_app.h"
#include "app/tools/render_audio.h"
#include "app/tools/ui_gallery.h"
#include "platform/content_loader.h"

namespace {

int Run(const app::CommandLine& options) {
    // Comes before PrepareToDraw, so the content check runs without it.
    if (options.checkContent) {
        return app::RunContentCheck();
    }
    // A recording that could not be written is refused before the run it would record.
    if (options.record) {
        std::string reason;
        if (!app::CanWriteFile(*options.record, reason)) {
            std::fprintf(stderr, "roadwise: cannot write the recording %s: %s\n",
                         options.record->c_str(), reason.c_str());
            return app::kRefusedExitCode;
        }
    }
    // An unknown screen is refused with the valid names before any window is looked for.
    if (options.screen && !app::MenuTypeNamed(*options.screen)) {
        // RunScreen does the refusing itself; a valid name goes on and reaches the same call
        // further down.
        return app::RunScreen(options);
    }
    if (const int refused = app::PrepareToDraw(options); refused != 0) {
        return refused;
    }
    if (options.checkCatalogue) {
        return app::RunCatalogueCheck(*options.checkCatalogue, options.seed.value_or(1));
    }
    if (options.printProgress) {
        return app::RunPrintProgress(options);
    }
    if (options.renderAudio) {
        return app::RunRenderAudio(options);
    }
    // Must stand before the plain headless test, which would otherwise take --autoplay --headless
    // as well.
    if (options.autoplay && options.headless) {
        return app::RunAutoplay(options);
    }
    if (options.headless) {
        return app::RunHeadless(options);
    }
    if (options.screen) {
        return app::RunScreen(options);
    }
    if (options.uiGallery) {
        return app::RunUiGallery(options);
    }
    // With --autoplay, --preview alone doesn't lead here, and the run falls through to RunGame.
    if ((options.preview && !options.autoplay) || options.benchFrames) {
        return app::RunWindowed(options);
    }
    return app::RunGame(options);
}

}  // namespace

int main(int argc, char** argv) {
    const app::CommandLine options = app::ParseCommandLine(argc, argv);
    // Help wins over errors: with both, the usage goes to stdout and the exit code is 0, not 2.
    if (options.help) {
        std::fputs(app::UsageText().data(), stdout);
        return 0;
    }
    if (!options.errors.empty()) {
        // Every error is printed before the usage, so several mistakes show up in one go.
        for (const auto& error : options.errors) {
            std::fprintf(stderr, "roadwise: %s\n", error.c_str());
        }
        std::fputs(app::UsageText().data(), stderr);
        return 2;
    }
    try {
        return Run(options);
    } catch (const platform::ContentError& error) {
        // Broken content is reported where it is, never as a crash.
        std::fprintf(stderr, "roadwise: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "roadwise: %s\n", error.what());
        return 1;
    }
}
