/*
 * Turns the program's arguments into a CommandLine and collects every complaint in its errors list
 * instead of stopping at the first. ParseCommandLine looks each argument up in the kOptions table,
 * takes a value where the entry wants one and calls the entry's setter, which checks and stores
 * it. Only when all arguments are read do the checks across flags run, because the mode depends on
 * the whole set. Those checks rely on the given list, which records the long flags as typed.
 * Printing the errors and choosing an exit code are left to the caller.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <iterator>
#include <optional>

#include "platform/number_text.h"

namespace app {

namespace {

// The whole text must be the number: "12x" stops early and fails, as do an empty text, a leading
// space or plus sign, and a value too large for T. An unsigned T also refuses a minus sign.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Overload resolution prefers this plain function for a float, so the template above serves the
// whole numbers.
bool ParseNumber(std::string_view text, float& out) {
    return platform::ParseFloat(text, out);
}

// Looks at what was typed rather than at the stored value, so a flag whose value was refused still
// counts as given.
bool Given(const CommandLine& options, std::string_view flag) {
    return std::find(options.given.begin(), options.given.end(), flag) != options.given.end();
}

// Each mode reads only some flags; any other one would be dropped without a word, so it is
// refused, naming the mode.
void CheckFlagsFitTheMode(CommandLine& options) {
    static constexpr std::string_view kWindow[] = {"--width", "--height", "--fullscreen",
                                                   "--windowed"};
    std::string_view mode = "the game window";
    std::vector<std::string_view> allowed = {"--help", "--seed", "--data-dir", "--touch-ui",
                                             "--frames"};
    static constexpr std::string_view kRun[] = {"--record", "--replay", "--seconds"};
    // The first branch that matches names the mode, so the order ranks them: --render-audio
    // together with --autoplay is judged as --render-audio, and --autoplay is then reported as not
    // used by it.
    if (options.checkContent) {
        mode = "--check-content";
        allowed = {"--help"};
    } else if (options.checkCatalogue) {
        mode = "--check-catalogue";
        allowed = {"--help", "--seed", "--check-catalogue"};
    } else if (options.printProgress) {
        mode = "--print-progress";
        allowed = {"--help", "--data-dir"};
    } else if (options.renderAudio) {
        mode = "--render-audio";
        allowed = {"--help",    "--seed",   "--data-dir",  "--seconds",
                   "--preview", "--replay", "--from-start"};
    } else if (options.autoplay) {
        mode = "--autoplay";
        // Assigning replaces the common list, so --touch-ui and --frames are gone here; the
        // branches that insert instead keep that list and add to it.
        allowed = {"--help", "--seed", "--data-dir", "--seconds", "--preview", "--headless"};
        if (!options.headless) {
            // Shown in a window, as a run of the game.
            allowed.insert(allowed.end(), {"--screenshot", "--frames"});
            allowed.insert(allowed.end(), std::begin(kWindow), std::end(kWindow));
        }
    } else if (options.headless) {
        mode = "--headless";
        // Autoplay was tested before this branch, so --headless beside --autoplay is taken as a
        // detail of that mode and not as a mode of its own.
        allowed.insert(allowed.end(), {"--headless", "--from-start"});
        allowed.insert(allowed.end(), std::begin(kRun), std::end(kRun));
    } else if (options.screen) {
        mode = "--screen";
        allowed.insert(allowed.end(), {"--lang", "--screenshot", "--text-size", "--print-labels"});
        allowed.insert(allowed.end(), std::begin(kWindow), std::end(kWindow));
    } else if (options.uiGallery) {
        mode = "--ui-gallery";
        allowed.insert(allowed.end(), {"--ui-gallery", "--lang", "--screenshot"});
        allowed.insert(allowed.end(), std::begin(kWindow), std::end(kWindow));
    } else if (options.preview || options.benchFrames) {
        // The mode keeps its name, "the game window", so a flag refused here is reported against
        // that and not against --preview or --bench-frames.
        allowed.insert(allowed.end(), {"--preview", "--start", "--screenshot", "--bench-frames"});
        allowed.insert(allowed.end(), std::begin(kWindow), std::end(kWindow));
    } else {
        allowed.insert(allowed.end(), {"--screenshot", "--print-layout"});
        allowed.insert(allowed.end(), std::begin(kWindow), std::end(kWindow));
        allowed.insert(allowed.end(), std::begin(kRun), std::end(kRun));
    }
    // The flag that names the mode passes through the last comparison, so it may be missing from
    // its own list, as --check-content is. For example, --check-content with --seed 4 gives
    // "--seed is not used by --check-content". A refused flag typed twice is reported twice.
    for (const std::string& flag : options.given) {
        if (std::find(allowed.begin(), allowed.end(), flag) == allowed.end() && flag != mode) {
            options.errors.push_back(flag + " is not used by " + std::string(mode));
        }
    }
    // The lists can only say which flags a mode knows. The checks from here on refuse combinations
    // whose flags are each allowed alone.
    if (options.renderAudio && options.replay && !options.fromStart) {
        options.errors.push_back("--render-audio plays a replay only --from-start");
    }
    if (options.renderAudio && options.preview && options.fromStart) {
        options.errors.push_back("--from-start plays the game itself; drop --preview");
    }
    // One list allows both flags, so the pair has to be refused by itself.
    if (Given(options, "--bench-frames") && Given(options, "--screenshot")) {
        options.errors.push_back("--bench-frames and --screenshot are two different runs");
    }
    // --frames is in the common list that the benchmark's branch extends, so without this check
    // there could be two frame counts for one run.
    if (Given(options, "--bench-frames") && Given(options, "--frames")) {
        options.errors.push_back("--bench-frames N already says how many frames; drop --frames");
    }
}

void CheckWindowSize(CommandLine& options) {
    // The first pair spells out its type so that the element type of the list can be deduced; the
    // second is then converted to it. Sizes that were not given are checked as well, through their
    // defaults.
    for (const auto& [flag, value] :
         {std::pair<std::string_view, int32_t>{"--width", options.width},
          {"--height", options.height}}) {
        // Zero is what gets here from the command line, as WholeNumber has already refused
        // negative numbers and left the earlier size in place. A side of exactly kMaxWindowSide is
        // accepted.
        if (value <= 0) {
            options.errors.push_back(std::string(flag) + " must be at least 1");
        } else if (value > kMaxWindowSide) {
            options.errors.push_back(std::string(flag) + " " + std::to_string(value) +
                                     " is more than the largest window side, " +
                                     std::to_string(kMaxWindowSide) + " pixels");
        }
    }
}

}  // namespace

// The adjacent literals join into one string with static storage, so the returned view stays valid
// for the whole run. The flags, defaults and limits in it are plain text that nothing ties to
// kOptions or the constants; a change there has to be repeated here by hand.
std::string_view UsageText() {
    return "usage: roadwise [options]\n"
           "  --help, -h               show this text\n"
           "  --data-dir DIR           keep saved progress and settings in DIR\n"
           "  --headless               run without a window or sound\n"
           "  --frames N               stop after N frames\n"
           "  --seed N                 seed the random generator (default: the clock)\n"
           "  --fullscreen | --windowed\n"
           "  --width W --height H     window size (default 1280x720, at most 8192 a side)\n"
           "  --touch-ui               behave as the phone build\n"
           "  --print-layout           print the screen on show and its buttons' places in the\n"
           "                           window as they change\n"
           "  --preview THEME          fly along a generated road (Forest, City, Valley, Village)\n"
           "  --start PIECE            start the preview on that piece of the landscape (rails:\n"
           "                           on a level crossing that closes as the camera arrives)\n"
           "  --screenshot FILE        write the last frame as a PNG (with --frames)\n"
           "  --bench-frames N         render N frames as fast as possible and print figures\n"
           "  --ui-gallery             show every kind of widget\n"
           "  --lang en|pl             language of the texts\n"
           "  --screen NAME            open the game on one screen (MainMenu, CarMenu, ...);\n"
           "                           with --screenshot, its picture once it has settled\n"
           "  --text-size 100|125|150  text size of that screen, in percent (not stored)\n"
           "  --print-labels           print each label's box, size and colour, and each icon's "
           "box,\n"
           "                           on that screen\n"
           "  --check-catalogue N      place N segments and check that the road joins up\n"
           "  --print-progress         print the saved stars, car and settings (never writes)\n"
           "  --record FILE            start a run at once and write every input to FILE\n"
           "  --replay FILE            start a run at once and feed it the inputs in FILE\n"
           "  --seconds N              end the run after N seconds of game time\n"
           "  --autoplay lawful|reckless  a run driven by the autopilot (reckless breaks one "
           "rule,\n"
           "                           chosen by --seed), from the start as PLAY does; prints the\n"
           "                           run's report and sim_us_median/sim_us_p99 of a game frame\n"
           "  --check-content          load every content file, build every template once and\n"
           "                           report every error (exit 1 if there is any)\n"
           "  --render-audio FILE      write N seconds (--seconds N, default 10) of the mixed\n"
           "                           sound as a WAV: the menu music, or with --preview THEME\n"
           "                           that landscape's music with a car engine running\n"
           "  --from-start             with --headless or --render-audio: start at the splash\n"
           "                           and the starting screen, as the window does; the replay\n"
           "                           may press buttons ({\"frame\": N, \"button\": \"Play\"})\n"
           "                           and the report adds screen: and screens:\n"
           "environment:\n"
           "  ROADWISE_CONTENT_DIR     the content folder to read (default: the one installed\n"
           "                           beside the program, else the one built in)\n"
           "  ROADWISE_DATA_DIR        where progress, settings and roadwise.log are kept\n"
           "                           (default: $XDG_DATA_HOME/roadwise)\n"
           "keys in the window:\n"
           "  F11, Alt+Enter           switch between a window and the full screen\n";
}

namespace {

// The value after an option that takes one; empty when the command line ended first.
using Value = std::optional<std::string_view>;

// One row of the option table. takesValue tells the parser to use up the next argument. set is a
// plain function pointer, so the lambdas in the table cannot capture anything and work only on
// what they are passed. It is called even when the value is missing, so each setter that takes one
// has to cope with an empty Value.
struct Option {
    std::string_view name;
    bool takesValue;
    void (*set)(CommandLine& options, std::string_view flag, Value value);
};

// Gives nothing both for a missing and for a bad value, but adds an error only for the bad one, as
// the parser has already reported the missing one. The caller picks the fallback through value_or.
template <class T>
std::optional<T> WholeNumber(CommandLine& options, std::string_view flag, Value text) {
    if (!text) {
        return std::nullopt;
    }
    T parsed{};
    // A signed T parses "-5" without trouble, so the sign is tested separately; for an unsigned T
    // the second test is always true.
    if (ParseNumber(*text, parsed) && parsed >= 0) {
        return parsed;
    }
    options.errors.push_back(std::string(flag) + " needs a whole number, not \"" +
                             std::string(*text) + "\"");
    return std::nullopt;
}

// A count that is 1 unless a whole number was given; below 1 it is kept, but refused.
int32_t Count(CommandLine& options, std::string_view flag, Value text, std::string_view what) {
    // Text that is no whole number, or a negative one, is reported by WholeNumber and becomes 1,
    // so only a literal 0 reaches the second error: --frames 0 adds "--frames needs at least 1
    // frame" and returns 0. The result is always a number, so --bench-frames selects its mode even
    // when its value is bad.
    const int32_t n = WholeNumber<int32_t>(options, flag, text).value_or(1);
    if (n < 1) {
        options.errors.push_back(std::string(flag) + " needs at least 1 " + std::string(what));
    }
    return n;
}

// A missing value leaves what was there.
void Keep(std::optional<std::string>& out, Value text) {
    // The text is copied, so the options do not depend on the argument array afterwards.
    if (text) {
        out = std::string(*text);
    }
}

// An empty value is refused, but kept all the same.
void KeepNonEmpty(CommandLine& options, std::optional<std::string>& out, Value text,
                  std::string_view refusal) {
    // A missing value is not an empty one: it adds no error here, because the parser has reported
    // it.
    if (text && text->empty()) {
        options.errors.emplace_back(refusal);
    }
    Keep(out, text);
}

// Adding an option takes a row here, an entry in the lists of CheckFlagsFitTheMode for the modes
// that read it, and a line in UsageText. Without the list entry the flag is parsed and then
// refused. When an option is repeated, its setter simply runs again, so the last accepted value
// stands.
constexpr Option kOptions[] = {
    {"--help", false, [](CommandLine& o, std::string_view, Value) { o.help = true; }},
    {"-h", false, [](CommandLine& o, std::string_view, Value) { o.help = true; }},
    {"--headless", false, [](CommandLine& o, std::string_view, Value) { o.headless = true; }},
    {"--frames", true,
     [](CommandLine& o, std::string_view f, Value v) { o.frames = Count(o, f, v, "frame"); }},
    {"--seed", true,
     [](CommandLine& o, std::string_view f, Value v) {
         // A bad or missing seed is stored as 0 beside its error, so the seed counts as set either
         // way.
         o.seed = WholeNumber<uint64_t>(o, f, v).value_or(0);
     }},
    {"--data-dir", true,
     [](CommandLine& o, std::string_view, Value v) {
         KeepNonEmpty(o, o.dataDir, v, "--data-dir needs a folder, not an empty name");
     }},
    {"--fullscreen", false, [](CommandLine& o, std::string_view, Value) { o.fullscreen = true; }},
    {"--windowed", false, [](CommandLine& o, std::string_view, Value) { o.windowed = true; }},
    {"--print-layout", false,
     [](CommandLine& o, std::string_view, Value) { o.printLayout = true; }},
    {"--width", true,
     [](CommandLine& o, std::string_view f, Value v) {
         // A refused width leaves the one that was there, either the default or that of an earlier
         // --width.
         o.width = WholeNumber<int32_t>(o, f, v).value_or(o.width);
     }},
    {"--height", true,
     [](CommandLine& o, std::string_view f, Value v) {
         o.height = WholeNumber<int32_t>(o, f, v).value_or(o.height);
     }},
    {"--touch-ui", false, [](CommandLine& o, std::string_view, Value) { o.touchUi = true; }},
    {"--preview", true, [](CommandLine& o, std::string_view, Value v) { Keep(o.preview, v); }},
    {"--start", true, [](CommandLine& o, std::string_view, Value v) { Keep(o.start, v); }},
    {"--screenshot", true,
     [](CommandLine& o, std::string_view, Value v) {
         KeepNonEmpty(o, o.screenshot, v, "--screenshot needs a file name, not an empty one");
     }},
    {"--bench-frames", true,
     [](CommandLine& o, std::string_view f, Value v) { o.benchFrames = Count(o, f, v, "frame"); }},
    {"--ui-gallery", false, [](CommandLine& o, std::string_view, Value) { o.uiGallery = true; }},
    {"--lang", true,
     [](CommandLine& o, std::string_view, Value v) {
         // The comparison is exact, so "EN" is refused. A refused language leaves the earlier
         // choice as it was.
         if (v && (*v == "en" || *v == "pl")) {
             o.language = std::string(*v);
         } else if (v) {
             o.errors.push_back("--lang takes en or pl");
         }
     }},
    {"--screen", true, [](CommandLine& o, std::string_view, Value v) { Keep(o.screen, v); }},
    {"--text-size", true,
     [](CommandLine& o, std::string_view f, Value v) {
         const std::optional<int32_t> percent = WholeNumber<int32_t>(o, f, v);
         // 110 is a whole number but not one of the three sizes, so it is reported below; "abc"
         // was already reported by WholeNumber and leaves percent empty, which skips both
         // branches.
         if (percent && (*percent == 100 || *percent == 125 || *percent == 150)) {
             o.textSize = percent;
         } else if (percent) {
             o.errors.push_back("--text-size takes 100, 125 or 150");
         }
     }},
    {"--print-labels", false,
     [](CommandLine& o, std::string_view, Value) { o.printLabels = true; }},
    {"--check-catalogue", true,
     [](CommandLine& o, std::string_view f, Value v) {
         o.checkCatalogue = Count(o, f, v, "segment");
     }},
    {"--print-progress", false,
     [](CommandLine& o, std::string_view, Value) { o.printProgress = true; }},
    {"--record", true, [](CommandLine& o, std::string_view, Value v) { Keep(o.record, v); }},
    {"--replay", true, [](CommandLine& o, std::string_view, Value v) { Keep(o.replay, v); }},
    {"--from-start", false, [](CommandLine& o, std::string_view, Value) { o.fromStart = true; }},
    {"--seconds", true,
     [](CommandLine& o, std::string_view, Value v) {
         float parsed = 0.0f;
         // The range is open at 0 and closed at 86400. Written as conditions to be met, it also
         // turns away a value that is not a number, since both comparisons are then false.
         if (v && ParseNumber(*v, parsed) && parsed > 0.0f && parsed <= 86400.0f) {
             o.seconds = parsed;
         } else if (v) {
             o.errors.push_back(
                 "--seconds needs a number of seconds above 0 and up to 86400, not \"" +
                 std::string(*v) + "\"");
         }
     }},
    {"--autoplay", true,
     [](CommandLine& o, std::string_view, Value v) {
         // Without a value autoplay stays unset; the parser has already added the error.
         if (!v) {
             return;
         }
         // Kept even when refused, so that the other flags are judged against this mode.
         o.autoplay = std::string(*v);
         if (*v != "lawful" && *v != "reckless") {
             o.errors.push_back("--autoplay takes lawful or reckless, not \"" + std::string(*v) +
                                "\"");
         }
     }},
    {"--check-content", false,
     [](CommandLine& o, std::string_view, Value) { o.checkContent = true; }},
    {"--render-audio", true,
     [](CommandLine& o, std::string_view, Value v) { Keep(o.renderAudio, v); }},
};

// The name has to match in full, so neither a shortened flag nor "--seed=4" is found. The result
// points into the static table and stays valid, or is null for an unknown name.
const Option* FindOption(std::string_view name) {
    const auto found = std::find_if(std::begin(kOptions), std::end(kOptions),
                                    [&](const Option& option) { return option.name == name; });
    return found == std::end(kOptions) ? nullptr : found;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine options;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const Option* option = FindOption(arg);
        if (option == nullptr) {
            // Parsing goes on with the next argument, since it is not known whether this option
            // would have taken a value. A mistyped "--sed 4" therefore gives two errors, one for
            // "--sed" and one for "4".
            options.errors.push_back("unknown option \"" + std::string(arg) + "\"");
            continue;
        }
        // -h is left out because the mode lists hold long names only. Unknown options never get
        // this far, so they are not reported a second time as unfit for the mode.
        if (arg.starts_with("--")) {
            options.given.emplace_back(arg);
        }
        Value value;
        // The next argument is taken as it is, even if it starts with a dash, so "--width -5"
        // reaches WholeNumber and is refused there. Moving i on keeps the value from being read as
        // an option.
        if (option->takesValue && i + 1 < argc) {
            value = std::string_view(argv[++i]);
        } else if (option->takesValue) {
            options.errors.push_back(std::string(arg) + " needs a value");
        }
        // Called without a value too, so that options such as --frames can still put their
        // fallback in place.
        option->set(options, arg, value);
    }
    // The run modes list both flags, so the lists alone would let the pair through.
    if (options.record && options.replay) {
        options.errors.push_back("--record and --replay cannot be used together");
    }
    // Waits until the loop is done, so that only the final size is judged when a flag is repeated.
    CheckWindowSize(options);
    // With --help the other flags need not fit a mode, so "--help --lang en" adds no error. Errors
    // found while parsing stay in the list all the same.
    if (!options.help) {
        CheckFlagsFitTheMode(options);
    }
    return options;
}

}  // namespace app
