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
    // The screen on show and where its buttons are, printed as they change.
    bool printLayout = false;

    // Looking and measuring.
    std::optional<std::string> preview;     // theme name
    std::optional<std::string> start;       // the preview's first piece: "rails", ...
    std::optional<std::string> screenshot;  // PNG path
    std::optional<int32_t> benchFrames;
    bool uiGallery = false;
    std::optional<std::string> language;  // "en" or "pl"
    std::optional<int32_t> checkCatalogue;
    bool checkContent = false;

    // --print-progress: the saved progress, read without writing.
    bool printProgress = false;
    // Replays.
    std::optional<std::string> record;  // replay file to write
    std::optional<std::string> replay;  // replay file to play back
    std::optional<float> seconds;       // game time after which a run ends
    // --from-start: the headless run or the rendered sound starts at the splash, as the window.
    bool fromStart = false;

    // --screen NAME: the game opened on one screen (a MenuType name).
    std::optional<std::string> screen;
    // --text-size 100|125|150: the text size for this look only, never stored.
    std::optional<int32_t> textSize;
    // --print-labels: each shown label's box, size and colour, and each icon's box; with
    // --screenshot FILE, also FILE's backdrop (the same frame without its texts) as FILE with
    // ".backdrop.png".
    bool printLabels = false;
    // --autoplay lawful|reckless: a run driven by the autopilot.
    std::optional<std::string> autoplay;

    // --render-audio FILE --seconds N
    std::optional<std::string> renderAudio;

    // The flags as given, so that one the chosen mode would ignore is refused by name.
    std::vector<std::string> given;
    std::vector<std::string> errors;
};

// Neither side of a window or picture may pass this: a 16384 x 16384 screenshot takes gigabytes
// and many seconds, and few drivers offer a framebuffer that large at all.
constexpr int32_t kMaxWindowSide = 8192;

CommandLine ParseCommandLine(int argc, const char* const* argv);
std::string_view UsageText();

}  // namespace app
