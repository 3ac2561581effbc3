#include "app/command_line.h"

#include <charconv>

namespace app {

namespace {

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string_view UsageText() {
    return "usage: roadwise [options]\n"
           "  --help                   show this text\n"
           "  --data-dir DIR           keep saved progress and settings in DIR\n"
           "  --headless               run without a window or sound\n"
           "  --frames N               stop after N frames\n"
           "  --seed N                 seed the random generator (default: the clock)\n"
           "  --fullscreen | --windowed\n"
           "  --width W --height H     window size (default 1280x720)\n"
           "  --touch-ui               behave as the phone build\n"
           "  --preview THEME          fly along a generated road (Forest, City, Valley, Village)\n"
           "  --start PIECE            start the preview on that piece of the landscape (rails:\n"
           "                           on a level crossing that closes as the camera arrives)\n"
           "  --screenshot FILE        write the last frame as a PNG (with --frames)\n"
           "  --bench-frames N         render N frames as fast as possible and print figures\n"
           "  --ui-gallery             show every kind of widget\n"
           "  --lang en|pl             language of the texts\n"
           "  --check-catalogue N      place N segments and check that the road joins up\n";
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine options;
    auto value = [&](int& i, std::string_view flag) -> std::optional<std::string_view> {
        if (i + 1 >= argc) {
            options.errors.push_back(std::string(flag) + " needs a value");
            return std::nullopt;
        }
        return std::string_view(argv[++i]);
    };
    auto integer = [&](int& i, std::string_view flag, auto& out) {
        if (const auto text = value(i, flag)) {
            std::remove_reference_t<decltype(*(&out))> parsed{};
            if (ParseNumber(*text, parsed) && parsed >= 0) {
                out = parsed;
            } else {
                options.errors.push_back(std::string(flag) + " needs a whole number, not \"" +
                                         std::string(*text) + "\"");
            }
        }
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            int32_t n = 0;
            integer(i, arg, n);
            options.frames = n;
        } else if (arg == "--seed") {
            uint64_t n = 0;
            integer(i, arg, n);
            options.seed = n;
        } else if (arg == "--data-dir") {
            if (const auto text = value(i, arg)) {
                options.dataDir = std::string(*text);
            }
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--windowed") {
            options.windowed = true;
        } else if (arg == "--width") {
            integer(i, arg, options.width);
        } else if (arg == "--height") {
            integer(i, arg, options.height);
        } else if (arg == "--touch-ui") {
            options.touchUi = true;
        } else if (arg == "--preview") {
            if (const auto text = value(i, arg)) {
                options.preview = std::string(*text);
            }
        } else if (arg == "--start") {
            if (const auto text = value(i, arg)) {
                options.start = std::string(*text);
            }
        } else if (arg == "--screenshot") {
            if (const auto text = value(i, arg)) {
                options.screenshot = std::string(*text);
            }
        } else if (arg == "--bench-frames") {
            int32_t n = 0;
            integer(i, arg, n);
            options.benchFrames = n;
        } else if (arg == "--ui-gallery") {
            options.uiGallery = true;
        } else if (arg == "--lang") {
            if (const auto text = value(i, arg)) {
                if (*text == "en" || *text == "pl") {
                    options.language = std::string(*text);
                } else {
                    options.errors.push_back("--lang takes en or pl");
                }
            }
        } else if (arg == "--check-catalogue") {
            int32_t n = 0;
            integer(i, arg, n);
            options.checkCatalogue = n;
        } else {
            options.errors.push_back("unknown option \"" + std::string(arg) + "\"");
        }
    }
    if (options.width <= 0 || options.height <= 0) {
        options.errors.push_back("--width and --height must be positive");
    }
    return options;
}

}  // namespace app
