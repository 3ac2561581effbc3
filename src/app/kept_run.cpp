/*
 * Reads the header of a kept run and plays the run back on its own clock. The parser turns each
 * known header line into a field, marks it in a bit mask and refuses a header that has some of
 * them but not all. KeptRunPlayback then sets the random state, options and car, runs one frame
 * and installs itself as the frame driver, through which Step hands out the kept steps in order.
 * The random state and the driver are static, so the destructor clears them.
 */
#include "app/kept_run.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game_flow/game_state.h"
#include "game_flow/run_recording.h"
#include "options/player_options.h"
#include "platform/content_loader.h"
#include "platform/random.h"
#include "platform/time.h"
#include "progression/account_data.h"

namespace app {

namespace {

using platform::ContentError;

// A name's place here is its bit in the parser's mask: "random" is bit 0, "steps" bit 5. A new
// name also needs its own branch in the parser, whose last branch takes the rest as steps.
constexpr std::string_view kFields[] = {"random", "car", "slower_traffic", "single_switch",
                                        "start_step", "steps"};

float ReadStep(std::string_view text, const std::string& file, int32_t line) {
    const std::string number(text);
    char* end = nullptr;
    // strtof sets errno on a range error but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const float step = std::strtof(number.c_str(), &end);
    // An empty word would otherwise pass as 0. Text after the number, as in "0.01s", leaves end
    // short of the terminator.
    if (number.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(step) || step < 0.0f ||
        step > 1.0f) {
        throw ContentError::AtLine(file, line,
                                   "a clock step is a number of seconds from 0 to 1, not \"" +
                                       number.substr(0, 24) + "\"");
    }
    return step;
}

bool ReadYesNo(std::string_view value, const std::string& file, int32_t line) {
    if (value != "yes" && value != "no") {
        throw ContentError::AtLine(file, line, "expected yes or no");
    }
    return value == "yes";
}

// "0.0166666675*120 0.0171" into the steps it stands for.
void ReadSteps(std::string_view value, std::vector<float>& steps, const std::string& file,
               int32_t line) {
    // Takes one word off the front each time round; doubled spaces give empty words, which are
    // skipped. The example above gives 120 steps and then one more, 121 in all.
    while (!value.empty()) {
        const size_t space = value.find(' ');
        const std::string_view word = value.substr(0, space);
        value = space == std::string_view::npos ? std::string_view{} : value.substr(space + 1);
        if (word.empty()) {
            continue;
        }
        const size_t star = word.find('*');
        const float step = ReadStep(word.substr(0, star), file, line);
        int32_t count = 1;
        if (star != std::string_view::npos) {
            const std::string_view digits = word.substr(star + 1);
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
            if (error != std::errc() || end != digits.data() + digits.size() || count < 1) {
                throw ContentError::AtLine(file, line, "a run of steps is step*count");
            }
        }
        // Checked before the insert, so a huge count is refused without filling memory first.
        // Steps from earlier lines count too.
        if (steps.size() + static_cast<size_t>(count) >
            static_cast<size_t>(game::RunRecording::kMostFrames)) {
            throw ContentError::AtLine(file, line,
                                       "more steps than the longest run kept, " +
                                           std::to_string(game::RunRecording::kMostFrames));
        }
        steps.insert(steps.end(), static_cast<size_t>(count), step);
    }
}

}  // namespace

// Reads rows while they begin with '#' and stops at the first that doesn't. A key given twice
// overwrites its value, except steps, whose lines add up.
std::optional<KeptRunHeader> ParseKeptRunHeader(std::string_view text, std::string_view fileName) {
    const std::string file(fileName);
    KeptRunHeader header;
    uint32_t found = 0;
    int32_t line = 0;
    int32_t firstLine = 0;
    while (!text.empty() && text.front() == '#') {
        ++line;
        const size_t end = text.find('\n');
        std::string_view row = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!row.empty() && row.back() == '\r') {
            row.remove_suffix(1);
        }
        const size_t colon = row.find(": ");
        if (!row.starts_with("# ") || colon == std::string_view::npos) {
            continue;
        }
        // In "# car: 3" the colon is at 5, so the key is the 3 characters from 2 and the value
        // begins at 7.
        const std::string_view key = row.substr(2, colon - 2);
        const std::string_view value = row.substr(colon + 2);
        size_t field = 0;
        while (field < std::size(kFields) && kFields[field] != key) {
            ++field;
        }
        if (field == std::size(kFields)) {
            continue;  // the date, the distance, the fault: what the archive lists
        }
        firstLine = firstLine == 0 ? line : firstLine;
        found |= 1u << field;
        if (key == "random") {
            const auto [at, error] =
                std::from_chars(value.data(), value.data() + value.size(), header.random, 16);
            // Leading zeros must be written out: a number that lost some digits is refused, not
            // read as a smaller one.
            if (error != std::errc() || at != value.data() + value.size() || value.size() != 16) {
                throw ContentError::AtLine(file, line, "the generator is 16 hexadecimal digits");
            }
        } else if (key == "car") {
            const auto [at, error] =
                std::from_chars(value.data(), value.data() + value.size(), header.car);
            if (error != std::errc() || at != value.data() + value.size() || header.car < 0 ||
                header.car > 64) {
                throw ContentError::AtLine(file, line, "the car is its number, from 0");
            }
        } else if (key == "slower_traffic") {
            header.slowerTraffic = ReadYesNo(value, file, line);
        } else if (key == "single_switch") {
            header.singleSwitch = ReadYesNo(value, file, line);
        } else if (key == "start_step") {
            header.startStep = ReadStep(value, file, line);
        } else {
            ReadSteps(value, header.steps, file, line);
        }
    }
    // One known key is enough to make all six required below.
    if (found == 0) {
        return std::nullopt;
    }
    for (size_t field = 0; field < std::size(kFields); ++field) {
        if ((found & (1u << field)) == 0) {
            throw ContentError::AtLine(file, firstLine,
                                       "a kept run's header lacks its \"" +
                                           std::string(kFields[field]) + "\" line");
        }
    }
    return header;
}

// An event of the run's frame 0 is fed on frame 1, because the playback's constructor has already
// run a frame.
std::vector<ReplayEvent> KeptRunEvents(std::vector<ReplayEvent> events) {
    for (ReplayEvent& event : events) {
        ++event.frame;
    }
    return events;
}

// Only a reference to the header is kept, so the caller's header must outlive the playback.
KeptRunPlayback::KeptRunPlayback(const KeptRunHeader& header, platform::Engine& engine)
    : header_(header) {
    game::GameState::keptRunRandom = platform::SeededRandom::FromState(header.random);
    game::PlayerOptions& options = game::PlayerOptions::Current();
    // The file names the run's keys as a game with the keys first given knows them.
    options.keys = game::PlayerOptions{}.keys;
    options.slowerTraffic = header.slowerTraffic;
    options.singleSwitch = header.singleSwitch;
    if (game::AccountData* account = game::AccountData::Instance.Get()) {
        account->selectedCar = header.car;
    }
    // The run counts the step of the frame it began after: the countdown starts from it.
    engine.Frame(header.startStep);
    // Installed after the frame above, so that frame takes startStep and steps[0] is left for the
    // run.
    platform::Engine::SetFrameDriver(this);
}

KeptRunPlayback::~KeptRunPlayback() {
    // A driver installed since then is left in place.
    if (platform::Engine::frameDriver() == this) {
        platform::Engine::SetFrameDriver(nullptr);
    }
    game::GameState::keptRunRandom.reset();
}

float KeptRunPlayback::Step(float given) {
    // Past the last kept step the clock goes on with the step it was given.
    if (next_ >= header_.steps.size()) {
        return given;
    }
    // At a scale of 1 the clock takes the kept step as the run's clock gave it.
    platform::Time::SetTimeScale(1.0f);
    return header_.steps[next_++];
}

}  // namespace app
