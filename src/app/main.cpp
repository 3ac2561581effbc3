#include <cstdio>
#include <exception>

#include "app/command_line.h"
#include "app/headless_app.h"
#include "platform/content_loader.h"

int main(int argc, char** argv) {
    const app::CommandLine options = app::ParseCommandLine(argc, argv);
    if (options.help) {
        std::fputs(app::UsageText().data(), stdout);
        return 0;
    }
    if (!options.errors.empty()) {
        for (const auto& error : options.errors) {
            std::fprintf(stderr, "roadwise: %s\n", error.c_str());
        }
        std::fputs(app::UsageText().data(), stderr);
        return 2;
    }
    try {
        return app::RunHeadless(options);
    } catch (const platform::ContentError& error) {
        std::fprintf(stderr, "roadwise: %s\n", error.what());
        return 1;
    }
}
