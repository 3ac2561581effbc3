/*
 * Turns a finished run's recording into a text file and reads such files back as a list. Keep
 * stamps the run with the present time, ReplayText builds the text, and Write stores it and trims
 * the folder. List goes the other way and reads just the header lines, so the events are not
 * checked there. The folder set by SetFolder is the state Keep and the plain List share. File
 * system errors are taken as error codes, so that a bad folder costs the kept run and not the
 * game.
 */
#include "game_flow/run_archive.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "game_flow/run_recording.h"
#include "platform/date_time.h"
#include "platform/input.h"
#include "platform/log.h"
#include "options/player_options.h"

namespace game {

namespace {

// Built on first use, so a call made during static initialisation finds it ready; it holds no
// folder until SetFolder gives one.
std::optional<std::filesystem::path>& Folder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// Gives an empty name for a key outside this list. The arrows and the letters are written in the
// form the events of a replay file carry.
std::string_view KeyName(platform::KeyCode key) {
    using platform::KeyCode;
    switch (key) {
        case KeyCode::W:
            return "w";
        case KeyCode::A:
            return "a";
        case KeyCode::S:
            return "s";
        case KeyCode::D:
            return "d";
        case KeyCode::UpArrow:
            return "Up";
        case KeyCode::DownArrow:
            return "Down";
        case KeyCode::LeftArrow:
            return "Left";
        case KeyCode::RightArrow:
            return "Right";
        case KeyCode::Space:
            return "Space";
        default:
            return {};
    }
}

// A key the run was driven with as a game with the keys first given knows it: an arrow as
// itself, a bound key as the key first given for its action. So a kept run plays the same
// whatever the watching game's player has bound.
platform::KeyCode AsFirstGiven(platform::KeyCode key, const RunSettings& settings) {
    // Built with the defaults, so its keys are the bindings a player starts with, not the current
    // ones.
    static const PlayerOptions given;
    for (size_t action = 0; action < settings.keys.size(); ++action) {
        // With the player's key for action 2 pressed, the result is the default key of action 2.
        // An arrow stays itself even when it is bound to an action.
        if (settings.keys[action] == key && key != platform::KeyCode::UpArrow &&
            key != platform::KeyCode::DownArrow && key != platform::KeyCode::LeftArrow &&
            key != platform::KeyCode::RightArrow) {
            return given.keys[action];
        }
    }
    return key;
}

// The run's clock steps, a run of equal steps as "step*count": a game paced by the display
// gives long runs of the same step.
void AppendSteps(std::string& out, std::span<const float> steps) {
    // Room for a space, a nine-digit number with sign and exponent, the star and a 20-digit count.
    char number[48];
    for (size_t i = 0; i < steps.size();) {
        size_t same = 1;
        // Only exactly equal steps are joined, since a replay needs the very same clock: 0.5, 0.5,
        // 0.25 becomes "0.5*2 0.25". Nine significant digits are enough to read back the same
        // float.
        while (i + same < steps.size() && steps[i + same] == steps[i]) {
            ++same;
        }
        const int length =
            same > 1 ? std::snprintf(number, sizeof number, "%s%.9g*%zu", i > 0 ? " " : "",
                                     static_cast<double>(steps[i]), same)
                     : std::snprintf(number, sizeof number, "%s%.9g", i > 0 ? " " : "",
                                     static_cast<double>(steps[i]));
        // A failed format returns a negative length, which must not become a huge size, so it
        // appends nothing.
        out.append(number, static_cast<size_t>(std::max(length, 0)));
        i += same;
    }
}

// "2027-01-01T20:30:00Z" as a file name that sorts as the date does.
std::string FileStem(const std::string& date) {
    // The example becomes "2027-01-01T20-30-00Z", as some file systems do not allow a colon in a
    // name.
    std::string stem = date;
    std::replace(stem.begin(), stem.end(), ':', '-');
    return stem;
}

bool IsReplayFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    // The name must be longer than the suffix, so a file called just ".replay.json" does not
    // count. Write's unfinished files end in ".part" and are left out too.
    return name.size() > RunArchive::kSuffix.size() && name.ends_with(RunArchive::kSuffix);
}

// The files in the folder that hold runs, the oldest first (their names sort by date).
std::vector<std::filesystem::path> ReplayFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A folder that is missing or cannot be opened sets the error and gives an empty list. The
    // directory is walked in no fixed order, hence the sort below.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && IsReplayFile(it->path())) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The header lines of a kept run; none where a line is missing or wrong.
std::optional<ArchivedRun> ReadHeader(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    ArchivedRun run;
    run.path = path;
    bool date = false, distance = false, fault = false;
    std::string line;
    // The nine lines ReplayText writes fit within the sixteen, and the "[" that opens the events
    // ends the loop, so a long run costs no more to list than a short one.
    for (int32_t i = 0; i < 16 && std::getline(in, line) && line.starts_with("#"); ++i) {
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) {
            continue;
        }
        // In "# date: 2027-01-01T20:30:00Z" the separator is at 6, so the key is the four
        // characters from 2 and the value starts at 8. The colons inside the time have no space
        // after them and do not split it.
        const std::string key = line.substr(2, colon - 2);
        const std::string value = line.substr(colon + 2);
        if (key == "date" && platform::DateTime::Parse(value)) {
            run.date = value;
            date = true;
        } else if (key == "distance_m") {
            char* end = nullptr;
            run.distance = std::strtof(value.c_str(), &end);
            // The number must fill the whole value: "12.5" passes, while "12.5m" and an empty
            // value fail.
            distance = end != value.c_str() && *end == '\0';
        } else if (key == "fault") {
            fault = std::find(kDangerTypeNames.begin(), kDangerTypeNames.end(), value) !=
                    kDangerTypeNames.end();
            run.fault = value;
        }
    }
    if (!date || !distance || !fault) {
        return std::nullopt;
    }
    return run;
}

}  // namespace

void RunArchive::SetFolder(std::optional<std::filesystem::path> folder) {
    Folder() = std::move(folder);
}

// The reference is to the shared setting itself, so it shows a later SetFolder too.
const std::optional<std::filesystem::path>& RunArchive::folder() {
    return Folder();
}

std::string RunArchive::ReplayText(const RunRecording& recording, const std::string& date,
                                   float distance, DangerType fault, int32_t screenWidth,
                                   int32_t screenHeight) {
    std::string out;
    char line[160];
    // The fault's name is printed with its length, as a string view need not end in a zero.
    std::snprintf(line, sizeof line, "# date: %s\n# distance_m: %.2f\n# fault: %.*s\n",
                  date.c_str(), static_cast<double>(distance),
                  static_cast<int>(kDangerTypeNames[static_cast<size_t>(fault)].size()),
                  kDangerTypeNames[static_cast<size_t>(fault)].data());
    out += line;
    // What plays the run again exactly: the generator and the clock as the run had them, and
    // what its player had chosen.
    const RunSettings& settings = recording.settings();
    std::snprintf(line, sizeof line,
                  "# random: %016llx\n# car: %d\n# slower_traffic: %s\n# single_switch: %s\n"
                  "# start_step: %.9g\n# steps: ",
                  static_cast<unsigned long long>(recording.random().state()), settings.car,
                  settings.slowerTraffic ? "yes" : "no", settings.singleSwitch ? "yes" : "no",
                  static_cast<double>(recording.startStep()));
    out += line;
    // The steps go straight into the text and not through the line buffer, because a long run's
    // list would not fit there. They finish the "# steps: " line begun above.
    AppendSteps(out, recording.steps());
    out += "\n[\n";
    // A size of zero or less counts as 1, which keeps the divisions below from dividing by zero.
    const float width = static_cast<float>(std::max(screenWidth, 1));
    const float height = static_cast<float>(std::max(screenHeight, 1));
    const auto inputs = recording.inputs();
    for (size_t i = 0; i < inputs.size(); ++i) {
        const RecordedInput& e = inputs[i];
        // JSON allows no comma after the last element.
        const char* comma = i + 1 < inputs.size() ? "," : "";
        switch (e.kind) {
            case RecordedInput::Kind::KeyDown:
            case RecordedInput::Kind::KeyUp: {
                const std::string_view key = KeyName(AsFirstGiven(e.key, settings));
                std::snprintf(line, sizeof line, "  {\"frame\": %d, \"key\": \"%.*s\", \"down\": %s}%s\n",
                              e.frame, static_cast<int>(key.size()), key.data(),
                              e.kind == RecordedInput::Kind::KeyDown ? "true" : "false", comma);
                break;
            }
            default: {
                const char* phase = e.kind == RecordedInput::Kind::TouchBegan   ? "began"
                                    : e.kind == RecordedInput::Kind::TouchMoved ? "moved"
                                                                                : "ended";
                // The replay's screen is 1920 x 1080 with its origin at the top left.
                const float x = std::clamp(e.position.x * 1920.0f / width, 0.0f, 1920.0f);
                // Recorded positions have their origin at the bottom, so y is turned over: on a
                // screen 540 high, 135 becomes (540 - 135) * 1080 / 540 = 810. A touch outside the
                // screen lands on its edge.
                const float y =
                    std::clamp((height - e.position.y) * 1080.0f / height, 0.0f, 1080.0f);
                std::snprintf(line, sizeof line,
                              "  {\"frame\": %d, \"touch\": %d, \"phase\": \"%s\", \"x\": %.2f, "
                              "\"y\": %.2f}%s\n",
                              e.frame, std::max(e.finger, 0), phase, static_cast<double>(x),
                              static_cast<double>(y), comma);
                break;
            }
        }
        out += line;
    }
    out += "]\n";
    return out;
}

bool RunArchive::Keep(const RunRecording& recording, float distance, DangerType fault) {
    const std::optional<std::filesystem::path>& folder = Folder();
    // Nothing is logged here: having no folder is an ordinary setting, and an incomplete recording
    // could not play the whole run again.
    if (!folder || !recording.complete()) {
        return false;
    }
    // Taken once, so the file's name and its date line agree.
    const std::string date = platform::DateTime::Format(platform::DateTime::NowUtc());
    return Write(*folder, date,
                 ReplayText(recording, date, distance, fault, platform::Input::screenWidth(),
                            platform::Input::screenHeight()));
}

bool RunArchive::Write(const std::filesystem::path& folder, const std::string& date,
                       const std::string& text) {
    std::error_code error;
    // A failure here is not checked, as opening the file below then fails and is reported.
    std::filesystem::create_directories(folder, error);
    // Two runs ended in one second are told apart by a number.
    std::filesystem::path path = folder / (FileStem(date) + std::string(kSuffix));
    // A second run ended at 20:30:00 gets the name "2027-01-01T20-30-00Z-2.replay.json"; the
    // numbers go up to 99.
    for (int32_t n = 2; std::filesystem::exists(path, error) && n < 100; ++n) {
        path = folder / (FileStem(date) + "-" + std::to_string(n) + std::string(kSuffix));
    }
    // It lies in the same folder, so the rename stays within one file system. The process id keeps
    // two running games from writing to one unfinished file.
    const std::filesystem::path aside =
        folder / ("." + path.filename().string() + "." + std::to_string(::getpid()) + ".part");
    {
        // The inner block closes the stream before the rename. The flush comes before the test
        // because a full disk may show only when the buffered text is written out.
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            platform::Log::Warning("cannot keep the run in " + aside.string());
            std::filesystem::remove(aside, error);
            return false;
        }
    }
    std::filesystem::rename(aside, path, error);
    if (error) {
        platform::Log::Warning("cannot keep the run as " + path.string() + ": " + error.message());
        std::filesystem::remove(aside, error);
        return false;
    }
    // Every file counts towards the limit, a damaged one too, so the folder never grows
    // without bound.
    std::vector<std::filesystem::path> files = ReplayFiles(folder);
    // Adding on the left avoids an unsigned subtraction that would wrap with fewer than kKept
    // files. With 22 files, indexes 0 and 1 go, the two oldest; with 20 or fewer none does. A file
    // that cannot be removed does not fail the call, and the next Write tries it again.
    for (size_t i = 0; i + kKept < files.size(); ++i) {
        std::filesystem::remove(files[i], error);
    }
    return true;
}

std::vector<ArchivedRun> RunArchive::List(const std::filesystem::path& folder) {
    // One warning per damaged file for as long as the game runs.
    static std::set<std::string> warned;
    std::vector<ArchivedRun> runs;
    std::vector<std::filesystem::path> files = ReplayFiles(folder);
    // Walked backwards, as the files come oldest first and callers get the newest first.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (std::optional<ArchivedRun> run = ReadHeader(*it)) {
            // The insert succeeds just the first time a path is seen, so listing again does not
            // repeat the warning.
            runs.push_back(std::move(*run));
        } else if (warned.insert(it->string()).second) {
            platform::Log::Warning(it->string() +
                                   ":1: not a kept run (its date, distance_m and fault header "
                                   "lines are missing or wrong); passed over");
        }
    }
    return runs;
}

std::vector<ArchivedRun> RunArchive::List() {
    return Folder() ? List(*Folder()) : std::vector<ArchivedRun>{};
}

}  // namespace game
