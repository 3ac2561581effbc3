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
           "  --screenshot FILE        write the last frame as a PNG (with --frames)\n"
           "  --bench-frames N         render N frames as fast as possible and print figures\n"
           "  --ui-gallery             show every kind of widget\n"
           "  --lang en|pl             language of the texts\n"
           "  --screen NAME            open the game on one screen (MainMenu, CarMenu, ...);\n"
           "                           with --screenshot, its picture once it has settled\n"
           "  --check-catalogue N      place N segments and check that the road joins up\n"
           "  --print-progress         print the saved stars, car and settings (never writes)\n"
           "  --record FILE            start a run at once and write every input to FILE\n"
           "  --replay FILE            start a run at once and feed it the inputs in FILE\n"
           "  --seconds N              end the run after N seconds of game time\n"
           "  --check-content          load every content file, build every template once and\n"
           "                           report every error (exit 1 if there is any)\n"
           "  --render-audio FILE      write N seconds (--seconds N, default 10) of the mixed\n"
           "                           sound as a WAV: the menu music, or with --preview THEME\n"
           "                           that landscape's music with a car engine running\n"
           "environment:\n"
           "  ROADWISE_CONTENT_DIR     the content folder to read (default: the one built in)\n";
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
        } else if (arg == "--screen") {
            if (const auto text = value(i, arg)) {
                options.screen = std::string(*text);
            }
        } else if (arg == "--check-catalogue") {
            int32_t n = 0;
            integer(i, arg, n);
            options.checkCatalogue = n;
        } else if (arg == "--print-progress") {
            options.printProgress = true;
        } else if (arg == "--record") {
            if (const auto text = value(i, arg)) {
                options.record = std::string(*text);
            }
        } else if (arg == "--replay") {
            if (const auto text = value(i, arg)) {
                options.replay = std::string(*text);
            }
        } else if (arg == "--seconds") {
            if (const auto text = value(i, arg)) {
                float parsed = 0.0f;
                if (ParseNumber(*text, parsed) && parsed > 0.0f && parsed <= 86400.0f) {
                    options.seconds = parsed;
                } else {
                    options.errors.push_back(
                        "--seconds needs a number of seconds above 0 and up to 86400, not \"" +
                        std::string(*text) + "\"");
                }
            }
        } else if (arg == "--check-content") {
            options.checkContent = true;
        } else if (arg == "--render-audio") {
            if (const auto text = value(i, arg)) {
                options.renderAudio = std::string(*text);
            }
        } else {
            options.errors.push_back("unknown option \"" + std::string(arg) + "\"");
        }
    }
    if (options.record && options.replay) {
        options.errors.push_back("--record and --replay cannot be used together");
    }
    if (options.width <= 0 || options.height <= 0) {
        options.errors.push_back("--width and --height must be positive");
    }
    return options;
}

}  // namespace app
