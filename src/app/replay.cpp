/*
 * Reads, writes, plays back and records runs of player input as a JSON array of key, touch and
 * button events, each stamped with a frame number. Text passes through ParseReplay, which checks
 * every event and reports errors with the file name and line; ReplayInput then feeds the events
 * into the input state, one frame per Poll. RecordingInput goes the other way, turning what an
 * inner backend did to the state into events that WriteReplay can print. Both directions share one
 * key table, one phase list and one fixed file screen. Events must stay in frame order, because
 * playback walks them with a single cursor that never goes back.
 */
#include "app/replay.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game_flow/run_archive.h"
#include "platform/content_loader.h"
#include "platform/data_folder.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

namespace app {

namespace {

using platform::ContentError;
using platform::KeyCode;

// Pairs an engine key with its spelling in the file. The table is searched by name when parsing,
// by key when writing, and walked whole when recording, so a key that is not in it is never
// recorded.
struct NamedKey {
    KeyCode key;
    std::string_view name;
};

// The names of the first eleven are those of the oldest files. The rest are the keys a player
// may bind to driving, so that a remapped player's run records and plays back as well.
constexpr std::array<NamedKey, 45> kKeys = {{{KeyCode::W, "w"},
                                             {KeyCode::A, "a"},
                                             {KeyCode::S, "s"},
                                             {KeyCode::D, "d"},
                                             {KeyCode::Y, "y"},
                                             {KeyCode::P, "p"},
                                             {KeyCode::UpArrow, "Up"},
                                             {KeyCode::DownArrow, "Down"},
                                             {KeyCode::LeftArrow, "Left"},
                                             {KeyCode::RightArrow, "Right"},
                                             {KeyCode::Escape, "Escape"},
                                             {KeyCode::B, "b"},
                                             {KeyCode::C, "c"},
                                             {KeyCode::E, "e"},
                                             {KeyCode::F, "f"},
                                             {KeyCode::G, "g"},
                                             {KeyCode::H, "h"},
                                             {KeyCode::I, "i"},
                                             {KeyCode::J, "j"},
                                             {KeyCode::K, "k"},
                                             {KeyCode::L, "l"},
                                             {KeyCode::M, "m"},
                                             {KeyCode::N, "n"},
                                             {KeyCode::O, "o"},
                                             {KeyCode::Q, "q"},
                                             {KeyCode::R, "r"},
                                             {KeyCode::T, "t"},
                                             {KeyCode::U, "u"},
                                             {KeyCode::V, "v"},
                                             {KeyCode::X, "x"},
                                             {KeyCode::Z, "z"},
                                             {KeyCode::Alpha0, "0"},
                                             {KeyCode::Alpha1, "1"},
                                             {KeyCode::Alpha2, "2"},
                                             {KeyCode::Alpha3, "3"},
                                             {KeyCode::Alpha4, "4"},
                                             {KeyCode::Alpha5, "5"},
                                             {KeyCode::Alpha6, "6"},
                                             {KeyCode::Alpha7, "7"},
                                             {KeyCode::Alpha8, "8"},
                                             {KeyCode::Alpha9, "9"},
                                             {KeyCode::Space, "Space"},
                                             {KeyCode::Return, "Return"},
                                             {KeyCode::Tab, "Tab"},
                                             {KeyCode::Backspace, "Backspace"}}};

// The position in this list is cast to ReplayEvent::Phase when parsing and used as an index when
// writing, so the order here must match the order of that enum.
constexpr std::array<std::string_view, 3> kPhases = {"began", "moved", "ended"};

// A message quotes at most this much of the file, however long the value it complains of.
constexpr size_t kLongestQuote = 60;
// Counted in bytes, before the "..." that Shortened appends. Playback allows twice this for the
// error that lists the buttons on screen.
constexpr size_t kLongestMessage = 200;

// Returns the text unchanged if it fits, otherwise at most longest bytes and then "...". The
// result can therefore be three bytes longer than the limit.
std::string Shortened(std::string_view text, size_t longest) {
    if (text.size() <= longest) {
        return std::string(text);
    }
    // Cut on a character boundary, so the message stays valid UTF-8.
    size_t end = longest;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. With a limit of 60 and a two-byte
    // character at bytes 59 and 60, byte 60 is a continuation, so the cut moves back to 59 and
    // drops the whole character. Reading text[end] is in range because the text is longer than the
    // limit here.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) {
        --end;
    }
    return std::string(text.substr(0, end)) + "...";
}

// Dumps the value on one line. The replace handler matters: with the default one, dump throws on
// invalid UTF-8, and the complaint about the value would be lost to another exception.
std::string Quoted(const nlohmann::json& value) {
    return Shortened(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                     kLongestQuote);
}

// Goes through a JSON string so that quotes and control characters in the name come out escaped.
std::string QuotedName(std::string_view name) {
    return Quoted(nlohmann::json(std::string(name)));
}

// The line on which each element of the top-level array starts, so that an event can be
// blamed on its line once parsed.
std::vector<int32_t> ElementLines(std::string_view text) {
    std::vector<int32_t> lines;
    int32_t line = 1;
    int32_t depth = 0;
    bool inString = false;
    bool escaped = false;
    bool expectElement = false;
    for (const char c : text) {
        if (c == '\n') {
            ++line;
        }
        // Brackets and commas inside a string must not change the depth or announce an element. A
        // backslash shields just the next character, so \" does not end the string while \\" does.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        // This comes before the switch because an element's own opening brace has to be seen while
        // the depth is still 1; the switch then raises it to 2. Excluding ']' keeps an empty array
        // from counting as one element.
        if (depth == 1 && expectElement && c != ' ' && c != '\t' && c != '\r' && c != '\n' &&
            c != ']') {
            lines.push_back(line);
            expectElement = false;
        }
        switch (c) {
            case '"':
                inString = true;
                escaped = false;
                break;
            case '[':
            case '{':
                ++depth;
                if (depth == 1) {
                    expectElement = true;
                }
                break;
            case ']':
            case '}':
                --depth;
                break;
            case ',':
                // Commas at greater depth separate the fields of an event, not the events
                // themselves.
                if (depth == 1) {
                    expectElement = true;
                }
                break;
            default:
                break;
        }
    }
    return lines;
}

// Reads the fields of one event and ties each complaint to the event's file and line. It counts
// the fields it hands out, so that CheckAllRead can tell whether any were left over. It keeps a
// reference to the JSON object, which must outlive the reader.
class EventReader {
public:
    EventReader(const nlohmann::json& object, std::string file, int32_t line)
        : object_(object), file_(std::move(file)), line_(line) {}

    // Does not return, which lets callers use a value straight after the check that calls this.
    [[noreturn]] void Fail(std::string_view message) const {
        throw ContentError::AtLine(file_, line_, Shortened(message, kLongestMessage));
    }

    // Each call adds one to the count, even for the same key, so a field must be read exactly once
    // or the total in CheckAllRead no longer matches. Testing with contains() does not count.
    const nlohmann::json& Required(const char* key) {
        const auto found = object_.find(key);
        if (found == object_.end()) {
            Fail(std::string("the event has no \"") + key + "\"");
        }
        ++read_;
        return *found;
    }

    // Both bounds are inclusive. The message states the upper one only when a reason for it is
    // given, though it is enforced either way.
    int32_t Integer(const char* key, int32_t minimum, int32_t maximum = INT32_MAX,
                    std::string_view why = {}) {
        const nlohmann::json& value = Required(key);
        // The range is tested in 64 bits before narrowing, so 3000000000 is refused instead of
        // wrapping to a negative int32_t. A number such as 2.0 is refused too, since JSON parses
        // it as a float.
        if (!value.is_number_integer() || value.get<int64_t>() < minimum ||
            value.get<int64_t>() > maximum) {
            Fail(std::string("\"") + key + "\" must be a whole number from " +
                 std::to_string(minimum) +
                 (why.empty() ? std::string() : " to " + std::to_string(maximum) + " (" +
                                                    std::string(why) + ")"));
        }
        return value.get<int32_t>();
    }

    // Accepts whole and fractional numbers from 0 up to and including the limit, so a touch on the
    // far edge of the screen is valid.
    float Coordinate(const char* key, float limit) {
        const nlohmann::json& value = Required(key);
        if (!value.is_number() || !std::isfinite(value.get<double>()) ||
            value.get<double>() < 0.0 || value.get<double>() > limit) {
            Fail(std::string("\"") + key + "\" must be a number from 0 to " +
                 std::to_string(static_cast<int32_t>(limit)) + " (pixels of a 1920x1080 screen)");
        }
        return value.get<float>();
    }

    // To be called after all fields of the event's kind have been read. Equal counts mean nothing
    // is left over, since the keys of a JSON object are unique.
    void CheckAllRead() const {
        if (read_ != object_.size()) {
            // Looks first for a field that no kind of event has, and names it. A key event with an
            // extra "x" has four fields of which three were read, yet "x" is a known name, so it
            // falls through to the summary of what each kind holds.
            for (const auto& [key, value] : object_.items()) {
                static constexpr std::array<std::string_view, 9> known = {
                    "frame", "key", "down", "touch", "phase", "x", "y", "button", "index"};
                if (std::find(known.begin(), known.end(), key) == known.end()) {
                    Fail("unknown field " + QuotedName(key));
                }
            }
            Fail(
                "a key event has \"frame\", \"key\" and \"down\"; a touch event has \"frame\", "
                "\"touch\", \"phase\", \"x\" and \"y\"; a button event has \"frame\", "
                "\"button\" and maybe \"index\"");
        }
    }

private:
    // A reference, not a copy; ReadEvent's reader ends before the element it was given does.
    const nlohmann::json& object_;
    std::string file_;
    int32_t line_;
    size_t read_ = 0;
};

// Turns one array element into an event or throws. The kind is settled first, then only that
// kind's fields are read, and last the leftover check refuses fields that belong to another kind.
ReplayEvent ReadEvent(const nlohmann::json& element, const std::string& file, int32_t line) {
    // Built before the type check so that its Fail can report an element that is no object; the
    // constructor only stores what it is given.
    EventReader reader(element, file, line);
    if (!element.is_object()) {
        reader.Fail(
            "expected an event object such as {\"frame\": 0, \"key\": \"w\", \"down\": true}");
    }
    ReplayEvent event;
    event.line = line;
    // A replay that waits a day for its next input would keep a paused run going that long.
    event.frame = reader.Integer("frame", 0, kLastReplayFrame, "a day at 60 frames a second");
    const bool key = element.contains("key");
    const bool touch = element.contains("touch");
    const bool button = element.contains("button");
    // Adding the three flags catches both mistakes at once: 0 means no kind is given, 2 or 3 means
    // the kinds are mixed. If neither key nor touch is present, the sum can only be wrong by being
    // 0, which is why the message may depend on those two alone.
    if (static_cast<int>(key) + static_cast<int>(touch) + static_cast<int>(button) != 1) {
        reader.Fail(key || touch ? "an event is either a key, a touch or a button, not two"
                                 : "the event has neither \"key\" nor \"touch\" nor \"button\"");
    }
    if (button) {
        event.kind = ReplayEvent::Kind::Button;
        const nlohmann::json& name = reader.Required("button");
        if (!name.is_string() || name.get<std::string>().empty()) {
            reader.Fail("\"button\" must be the object name of an on-screen button, such as "
                        "\"Play\"");
        }
        event.button = name.get<std::string>();
        // Without "index" the field keeps its initial value. Playback takes a negative index to
        // mean that the name alone must single out one button.
        if (element.contains("index")) {
            event.index = reader.Integer("index", 0, 1023, "which of the buttons of that name");
        }
    } else if (key) {
        event.kind = ReplayEvent::Kind::Key;
        const nlohmann::json& name = reader.Required("key");
        // The type is tested first because get<std::string>() throws the library's own exception
        // on a number or an object, and that one carries no line of the replay.
        const auto found = std::find_if(kKeys.begin(), kKeys.end(), [&](const NamedKey& k) {
            return name.is_string() && name.get<std::string>() == k.name;
        });
        if (found == kKeys.end()) {
            reader.Fail("unknown key " + Quoted(name) +
                        " (a letter a to z, a digit 0 to 9, Up, Down, Left, Right, Escape, "
                        "Space, Return, Tab, Backspace)");
        }
        event.key = found->key;
        const nlohmann::json& down = reader.Required("down");
        if (!down.is_boolean()) {
            reader.Fail("\"down\" must be true or false");
        }
        event.down = down.get<bool>();
    } else {
        event.kind = ReplayEvent::Kind::Touch;
        event.touch = reader.Integer("touch", 0);
        const nlohmann::json& phase = reader.Required("phase");
        const auto found = std::find_if(kPhases.begin(), kPhases.end(), [&](std::string_view p) {
            return phase.is_string() && phase.get<std::string>() == p;
        });
        if (found == kPhases.end()) {
            reader.Fail("\"phase\" must be \"began\", \"moved\" or \"ended\"");
        }
        // The distance from the start of kPhases becomes the enum value, so "moved", at position
        // 1, becomes the phase with value 1.
        event.phase = static_cast<ReplayEvent::Phase>(found - kPhases.begin());
        event.position.x = reader.Coordinate("x", kReplayScreen.x);
        event.position.y = reader.Coordinate("y", kReplayScreen.y);
    }
    reader.CheckAllRead();
    return event;
}

// From the file's screen (top-left origin) to the engine's pixels (bottom-left origin).
glm::vec2 ToScreen(glm::vec2 file, const platform::InputState& state) {
    const glm::vec2 size(static_cast<float>(state.screenWidth()),
                         static_cast<float>(state.screenHeight()));
    // Scales each axis by itself and turns y over. On a 960x540 window the file point (480, 270)
    // becomes x = 480 * 960 / 1920 = 240 and y = 540 - 270 * 540 / 1080 = 405.
    return {file.x * size.x / kReplayScreen.x, size.y - file.y * size.y / kReplayScreen.y};
}

// The inverse of ToScreen: on the same 960x540 window (240, 405) goes back to (480, 270). The size
// is held to at least 1 so that a screen not yet sized does not divide by zero.
glm::vec2 ToFile(glm::vec2 screen, const platform::InputState& state) {
    const float width = std::max(1.0f, static_cast<float>(state.screenWidth()));
    const float height = std::max(1.0f, static_cast<float>(state.screenHeight()));
    const glm::vec2 file(screen.x * kReplayScreen.x / width,
                         (height - screen.y) * kReplayScreen.y / height);
    // A touch can lie outside the window, while the parser refuses coordinates beyond the file's
    // screen. Clamping keeps recorded positions within what Coordinate accepts.
    return glm::clamp(file, glm::vec2(0.0f), kReplayScreen);
}

}  // namespace

// Returns an empty view for a key that is not in the table, which is what IsReplayKey tests for.
// The view points at a string literal, so it stays valid for the whole program.
std::string_view ReplayKeyName(KeyCode key) {
    for (const NamedKey& k : kKeys) {
        if (k.key == key) {
            return k.name;
        }
    }
    return {};
}

bool IsReplayKey(KeyCode key) {
    return !ReplayKeyName(key).empty();
}

// The line number is left out, so an event read from a file equals the same event recorded in
// play. Positions are compared exactly, without a tolerance.
bool ReplayEvent::operator==(const ReplayEvent& other) const {
    return frame == other.frame && kind == other.kind && key == other.key && down == other.down &&
           touch == other.touch && phase == other.phase && position == other.position &&
           button == other.button && index == other.index;
}

// Throws ContentError on the first problem found, so the caller gets either all the events or
// none.
std::vector<ReplayEvent> ParseReplay(std::string_view given, std::string_view fileName) {
    const std::string file(fileName);
    // Header lines ("# date: ...") before the events are read as blank lines, so that every
    // line keeps its number.
    std::string headerless(given);
    // Blanks only the unbroken run of '#' lines at the very start. For "# a", a newline and "[",
    // bytes 0 to 2 become spaces, the newline stays, and at moves to 4, where '[' ends the loop. A
    // header without a newline is blanked to the end of the text.
    for (size_t at = 0; at < headerless.size() && headerless[at] == '#';) {
        const size_t end = std::min(headerless.find('\n', at), headerless.size());
        std::fill(headerless.begin() + static_cast<std::ptrdiff_t>(at),
                  headerless.begin() + static_cast<std::ptrdiff_t>(end), ' ');
        at = end + 1;
    }
    const std::string_view text = headerless;
    nlohmann::json document;
    try {
        document = platform::ContentLoader::ParseJson(text, fileName);
    } catch (const ContentError& error) {
        // The parser quotes what it last read, which may be a whole line of the file.
        throw ContentError::AtLine(file, std::max(error.line(), 1),
                                   Shortened(error.message(), kLongestMessage));
    }
    if (!document.is_array()) {
        throw ContentError::AtLine(file, 1, "expected an array of events");
    }
    // Scans the blanked text rather than the given one, since a bracket or quote in a header line
    // would upset the depth count.
    const std::vector<int32_t> lines = ElementLines(text);
    std::vector<ReplayEvent> events;
    events.reserve(document.size());
    for (size_t i = 0; i < document.size(); ++i) {
        const int32_t line = i < lines.size() ? lines[i] : 1;
        events.push_back(ReadEvent(document[i], file, line));
        // Several events may share a frame and are then played in file order. A step backwards is
        // refused because ReplayInput stops at the first event that is not yet due and would
        // deliver an earlier one behind it too late.
        if (i > 0 && events[i].frame < events[i - 1].frame) {
            throw ContentError::AtLine(file, line,
                                       "events must be in frame order: frame " +
                                           std::to_string(events[i].frame) + " comes after " +
                                           std::to_string(events[i - 1].frame));
        }
    }
    return events;
}

// Writes one event per line, so a parse error's line number points at a single event. An empty
// list gives "[" and "]" on two lines, which parses back to no events.
std::string WriteReplay(const std::vector<ReplayEvent>& events) {
    std::string out = "[\n";
    for (size_t i = 0; i < events.size(); ++i) {
        const ReplayEvent& e = events[i];
        // The ordered variant keeps the fields in the order they are set; the plain json type
        // would sort them by name.
        nlohmann::ordered_json line;
        line["frame"] = e.frame;
        if (e.kind == ReplayEvent::Kind::Key) {
            line["key"] = std::string(ReplayKeyName(e.key));
            line["down"] = e.down;
        } else if (e.kind == ReplayEvent::Kind::Button) {
            line["button"] = e.button;
            // A negative index means none was given, and the parser would refuse it if it were
            // written.
            if (e.index >= 0) {
                line["index"] = e.index;
            }
        } else {
            line["touch"] = e.touch;
            line["phase"] = std::string(kPhases[static_cast<size_t>(e.phase)]);
            // Whole hundredths keep the file short and read back to the same floats.
            line["x"] = std::round(e.position.x * 100.0f) / 100.0f;
            line["y"] = std::round(e.position.y * 100.0f) / 100.0f;
        }
        out += "  " + line.dump() + (i + 1 < events.size() ? ",\n" : "\n");
    }
    out += "]\n";
    return out;
}

std::vector<ReplayEvent> ReadReplayFile(const std::string& given) {
    const ReplayFileText file = ReadReplayFileText(given);
    // Passes on the resolved path, so that errors name the actual file when "last" was asked for.
    return ParseReplay(file.text, file.path);
}

// Returns the text together with the path it came from. Every failure is thrown as a ContentError
// that names the path, or the word "last" when there is no kept run to name.
ReplayFileText ReadReplayFileText(const std::string& given,
                                  const std::optional<std::string>& dataDir) {
    // "last" names the newest of the runs kept in the data folder.
    std::string path = given;
    if (given == kLastKeptRun) {
        const std::vector<game::ArchivedRun> kept =
            game::RunArchive::List(platform::DataFolder::Locate(dataDir) / kKeptRunsFolder);
        if (kept.empty()) {
            throw ContentError::InFile(given, "no run is kept in the data folder yet");
        }
        path = kept.front().path.string();
    }
    // Never returns, but declares a result so that it can stand in a return statement as well as
    // on its own.
    auto refuse = [&](std::string_view why) -> ReplayFileText {
        throw ContentError::InFile(path, why);
    };
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return refuse(std::string("cannot read the replay file: ") + std::strerror(errno));
    }
    auto checkStatus = [&](const struct stat& s) {
        if (!S_ISREG(s.st_mode)) {
            refuse("a replay is a regular file, not a folder, a device or a pipe");
        }
        if (static_cast<uintmax_t>(s.st_size) > kMaxReplayFileBytes) {
            refuse("the replay file has " + std::to_string(s.st_size) +
                   " bytes, more than the largest replay, " +
                   std::to_string(kMaxReplayFileBytes) + " bytes");
        }
    };
    // Checking before the open means that a folder, device or pipe found at this path is turned
    // away without being opened.
    checkStatus(status);
    // Opened without blocking, and checked again, in case a pipe took the file's place.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return refuse(std::string("cannot read the replay file: ") + std::strerror(errno));
    }
    std::string text;
    try {
        if (::fstat(fd, &status) != 0) {
            refuse(std::string("cannot read the replay file: ") + std::strerror(errno));
        }
        // From here on the size comes from the open descriptor, so it belongs to the file being
        // read even if the path was replaced after the first check.
        checkStatus(status);
        text.resize(static_cast<size_t>(status.st_size));
        size_t done = 0;
        // A file that grows while it is read is read only up to the size it had.
        while (done < text.size()) {
            // One read may return less than was asked for, so the loop goes on from where it got
            // to. A signal that interrupts it is no error and is simply retried.
            const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                refuse(std::string("cannot read the replay file: ") + std::strerror(errno));
            }
            // The file ended before the size it had, as when it was cut short meanwhile; the
            // resize after the loop drops the unfilled tail.
            if (got == 0) {
                break;
            }
            done += static_cast<size_t>(got);
        }
        text.resize(done);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return {std::move(path), std::move(text)};
}

namespace {

// Visits the buttons a player could press now: on an enabled canvas, active and interactable.
// Playback thus cannot press a button that is hidden or greyed out.
template <class Visit>
void ForEachShownButton(Visit&& visit) {
    std::vector<platform::Button*> buttons;
    for (platform::Canvas* canvas : platform::Canvas::EnabledCanvases()) {
        buttons.clear();
        canvas->gameObject().GetComponentsInChildren(buttons);
        for (platform::Button* button : buttons) {
            if (button->isActiveAndEnabled() && button->interactable()) {
                visit(*button);
            }
        }
    }
}

// Whether "Name", "Parent/Name", ... names the button: its own name, then its ancestors'.
bool Names(std::string_view path, const platform::Button& button) {
    const platform::Transform* at = &button.transform();
    // Compares from the last part of the path upwards, one ancestor per part. "Menu/Play" needs a
    // button named "Play" whose direct parent is "Menu"; what lies above "Menu" does not matter.
    // An empty path would match every button, but ReadEvent refuses an empty name.
    while (!path.empty()) {
        if (at == nullptr) {
            return false;
        }
        const size_t slash = path.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (at->gameObject().name() != last) {
            return false;
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
        at = at->parent();
    }
    return true;
}

std::string ParentAndName(const platform::Button& button) {
    const platform::Transform* parent = button.transform().parent();
    return (parent != nullptr ? parent->gameObject().name() + "/" : std::string()) +
           button.gameObject().name();
}

}  // namespace

// Builds the list that a failed button event shows. Two "Play" buttons under "Menu" and "Shop" are
// listed as "Menu/Play" and "Shop/Play", while three called "Tile" under one "Row" become
// "Row/Tile (3)".
std::vector<std::string> ShownButtonNames() {
    std::vector<const platform::Button*> shown;
    ForEachShownButton([&](platform::Button& button) { shown.push_back(&button); });
    std::vector<std::string> names;
    std::vector<int32_t> counts;
    for (const platform::Button* button : shown) {
        // A name that two buttons share is given with the parent's; rows of alike buttons
        // (the car tiles) once, with their number.
        const std::string& own = button->gameObject().name();
        const bool shared = std::count_if(shown.begin(), shown.end(), [&](const auto* other) {
                                return other->gameObject().name() == own;
                            }) > 1;
        std::string name = shared ? ParentAndName(*button) : own;
        // names and counts run in parallel. The number is appended only after this loop, because a
        // name that already carried it would no longer match here.
        const auto seen = std::find(names.begin(), names.end(), name);
        if (seen != names.end()) {
            ++counts[static_cast<size_t>(seen - names.begin())];
            continue;
        }
        names.push_back(std::move(name));
        counts.push_back(1);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (counts[i] > 1) {
            names[i] += " (" + std::to_string(counts[i]) + ")";
        }
    }
    return names;
}

// Returns how many shown buttons fit the name, whether or not one was pressed; the caller works
// out from that number if the press took place.
int32_t PressShownButton(std::string_view name, int32_t index) {
    // The matches are gathered before anything is pressed, so a click that opens or closes a
    // screen cannot disturb the walk over the canvases.
    std::vector<platform::Button*> found;
    ForEachShownButton([&](platform::Button& button) {
        if (Names(name, button)) {
            found.push_back(&button);
        }
    });
    const int32_t count = static_cast<int32_t>(found.size());
    // With two matches, index -1 presses nothing as the name is ambiguous, index 1 presses the
    // second, and index 2 is out of range. Below, max(index, 0) turns the -1 of a unique match
    // into the first position.
    if (index < 0 ? count == 1 : index < count) {
        // As a tap: pressed, let go over the button, clicked.
        platform::Button& button = *found[static_cast<size_t>(std::max(index, 0))];
        button.PointerDown();
        button.PointerUp();
        button.Click();
    }
    return count;
}

ReplayInput::ReplayInput(std::vector<ReplayEvent> events, platform::IInputBackend* inner,
                         std::string fileName)
    : events_(std::move(events)), inner_(inner), fileName_(std::move(fileName)) {}

// Each call plays one frame: it settles the screen size, applies all events that are due, then
// advances the frame counter. The size has to come first because touch positions are scaled to it.
void ReplayInput::Poll(platform::InputState& state) {
    if (inner_ != nullptr) {
        // The inner backend is polled into a separate state, and only its screen size is passed
        // on. Real keys and touches therefore do not mix with the replayed ones.
        scratch_.BeginFrame();
        inner_->Poll(scratch_);
        // Without an inner backend the file's own screen is used, but only while no size has been
        // set, so one chosen by the caller is kept.
        state.SetScreenSize(scratch_.screenWidth(), scratch_.screenHeight());
    } else if (state.screenWidth() == 0) {
        state.SetScreenSize(static_cast<int32_t>(kReplayScreen.x),
                            static_cast<int32_t>(kReplayScreen.y));
    }
    for (; next_ < events_.size() && events_[next_].frame <= frame_; ++next_) {
        const ReplayEvent& e = events_[next_];
        // A button is pressed directly during the poll instead of through the input state, so its
        // click has taken effect before the next event of the same frame is applied.
        if (e.kind == ReplayEvent::Kind::Button) {
            const int32_t matches = PressShownButton(e.button, e.index);
            // The exact opposite of the test in PressShownButton, so it is true just when nothing
            // was pressed. The two conditions must be changed together.
            if (e.index < 0 ? matches != 1 : e.index >= matches) {
                std::string shown;
                for (const std::string& name : ShownButtonNames()) {
                    shown += (shown.empty() ? "" : ", ") + name;
                }
                const std::string named = QuotedName(e.button);
                const std::string what =
                    matches == 0 ? "no button " + named + " is shown"
                    : e.index < 0
                        ? std::to_string(matches) + " buttons " + named +
                              " are shown (\"index\" picks one)"
                        : "only " + std::to_string(matches) + " buttons " + named + " are shown";
                throw ContentError::AtLine(
                    fileName_, e.line,
                    Shortened(what + " at frame " + std::to_string(e.frame) +
                                  "; the buttons shown are: " +
                                  (shown.empty() ? std::string("none") : shown),
                              2 * kLongestMessage));
            }
            continue;
        }
        if (e.kind == ReplayEvent::Kind::Key) {
            if (e.down) {
                state.KeyDown(e.key);
            } else {
                state.KeyUp(e.key);
            }
            continue;
        }
        const glm::vec2 at = ToScreen(e.position, state);
        switch (e.phase) {
            case ReplayEvent::Phase::Began:
                state.TouchDown(e.touch, at);
                break;
            case ReplayEvent::Phase::Moved:
                state.TouchMove(e.touch, at);
                break;
            case ReplayEvent::Phase::Ended:
                state.TouchUp(e.touch, at);
                break;
        }
    }
    ++frame_;
}

// The inner backend fills the state first, and what it did is then read back from there. Only keys
// and touches are written: a tap on a button is kept as its touch.
void RecordingInput::Poll(platform::InputState& state) {
    inner_.Poll(state);
    for (const NamedKey& k : kKeys) {
        // A key pressed and let go within one frame is written as both.
        if (state.GetKeyDown(k.key)) {
            events_.push_back(
                {.frame = frame_, .kind = ReplayEvent::Kind::Key, .key = k.key, .down = true});
        }
        if (state.GetKeyUp(k.key)) {
            events_.push_back(
                {.frame = frame_, .kind = ReplayEvent::Kind::Key, .key = k.key, .down = false});
        }
    }
    for (int32_t i = 0; i < state.touchCount(); ++i) {
        const platform::Touch& touch = state.GetTouch(i);
        ReplayEvent event{.frame = frame_,
                          .kind = ReplayEvent::Kind::Touch,
                          .touch = touch.fingerId,
                          .position = ToFile(touch.position, state)};
        // Only changes are stored. A finger that rests for 60 frames gives a "began" and an
        // "ended" with nothing between, and the continue for a stationary touch skips the push
        // below.
        switch (touch.phase) {
            case platform::TouchPhase::Began:
                event.phase = ReplayEvent::Phase::Began;
                break;
            case platform::TouchPhase::Moved:
                event.phase = ReplayEvent::Phase::Moved;
                break;
            // A cancelled touch has no phase of its own in the file; it ends where it was.
            case platform::TouchPhase::Ended:
            case platform::TouchPhase::Canceled:
                event.phase = ReplayEvent::Phase::Ended;
                break;
            case platform::TouchPhase::Stationary:
                continue;
        }
        events_.push_back(event);
    }
    // Advances on every poll, also when nothing happened, since the gaps between events are kept
    // only as differences in their frame numbers.
    ++frame_;
}

}  // namespace app
