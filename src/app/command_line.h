#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Everything the roadwise executable can be asked to do.
struct CommandLine {
    bool help = false;
    bool headless = false;
    std::optional<int32_t> frames;
    std::optional<uint64_t> seed;
    std::optional<std::string> dataDir;

    // Window.
    bool fullscreen = false;
    bool windowed = false;
    int32_t width = 1280;
    int32_t height = 720;
    bool touchUi = false;

    // Looking and measuring.
    std::optional<std::string> preview;     // theme name
    std::optional<std::string> start;       // the preview's first piece: "rails", ...
    std::optional<std::string> screenshot;  // PNG path
    std::optional<int32_t> benchFrames;
    bool uiGallery = false;
    std::optional<std::string> language;  // "en" or "pl"
    std::optional<int32_t> checkCatalogue;

    std::vector<std::string> errors;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);
std::string_view UsageText();

}  // namespace app
