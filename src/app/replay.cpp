/*
 * Turns a JSON list of key and touch events into typed events and back, plays such a list into the
 * engine's input state, and records one from live input. Reading goes from the parsed document
 * through ReadEvent, which leaves the fields to an EventReader that throws with the line of the
 * event. Playback and recording each count their own Poll calls from 0, so a recorded event comes
 * back on the Poll with the same number. Reading, writing and recording share one key table, and
 * ToScreen and ToFile convert positions in opposite directions.
 */
#include "app/replay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/content_loader.h"

namespace app {

namespace {

using platform::ContentError;
using platform::KeyCode;

struct NamedKey {
    KeyCode key;
    std::string_view name;
};

// Also sets the order in which RecordingInput writes keys that change in the same frame. Names are
// matched exactly, case included, so "up" is not "Up". The list in ReadEvent's unknown-key message
// is written out by hand and has to follow a change made here.
constexpr std::array<NamedKey, 11> kKeys = {{{KeyCode::W, "w"},
                                             {KeyCode::A, "a"},
                                             {KeyCode::S, "s"},
                                             {KeyCode::D, "d"},
                                             {KeyCode::Y, "y"},
                                             {KeyCode::P, "p"},
                                             {KeyCode::UpArrow, "Up"},
                                             {KeyCode::DownArrow, "Down"},
                                             {KeyCode::LeftArrow, "Left"},
                                             {KeyCode::RightArrow, "Right"},
                                             {KeyCode::Escape, "Escape"}}};

// Kept in the order of ReplayEvent::Phase, because ReadEvent turns an index here into a phase and
// WriteReplay turns a phase into an index: "moved" is at 1 and Phase::Moved is 1.
constexpr std::array<std::string_view, 3> kPhases = {"began", "moved", "ended"};

// The line on which each element of the top-level array starts, so that an event can be
// blamed on its line once parsed.
std::vector<int32_t> ElementLines(std::string_view text) {
    std::vector<int32_t> lines;
    int32_t line = 1;
    int32_t depth = 0;
    bool inString = false;
    bool escaped = false;
    // Set by the opening bracket and by a comma at depth 1, and cleared by the first character of
    // the element that follows, so that an element is noted once, at its start.
    bool expectElement = false;
    for (const char c : text) {
        if (c == '\n') {
            ++line;
        }
        if (inString) {
            escaped = !escaped && c == '\\';
            if (c == '"' && !escaped) {
                inString = false;
            }
            continue;
        }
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

// Reads the fields of one event and counts them, so that CheckAllRead can tell whether the event
// holds more than was asked for. It keeps a reference to the JSON value, which has to outlive it.
// A field is to be asked for once, since a second read would be counted again.
class EventReader {
public:
    EventReader(const nlohmann::json& object, std::string file, int32_t line)
        : object_(object), file_(std::move(file)), line_(line) {}

    [[noreturn]] void Fail(std::string_view message) const {
        throw ContentError::AtLine(file_, line_, message);
    }

    // Counts a field only when it is there. The tests ReadEvent makes with contains do not pass
    // through here and leave the count alone.
    const nlohmann::json& Required(const char* key) {
        const auto found = object_.find(key);
        if (found == object_.end()) {
            Fail(std::string("the event has no \"") + key + "\"");
        }
        ++read_;
        return *found;
    }

    int32_t Integer(const char* key, int32_t minimum) {
        const nlohmann::json& value = Required(key);
        // The range is tested in 64 bits before narrowing to 32, so 2147483648 is refused instead
        // of wrapping. An unsigned value too big for int64_t turns negative in the conversion and
        // fails against a minimum of 0. 3.0 is refused as well, because it parses as a
        // floating-point number.
        if (!value.is_number_integer() || value.get<int64_t>() < minimum ||
            value.get<int64_t>() > INT32_MAX) {
            Fail(std::string("\"") + key + "\" must be a whole number from " +
                 std::to_string(minimum));
        }
        return value.get<int32_t>();
    }

    float Coordinate(const char* key, float limit) {
        const nlohmann::json& value = Required(key);
        // Both ends are allowed, so x may be exactly 1920, the largest value ToFile gives.
        if (!value.is_number() || !std::isfinite(value.get<double>()) ||
            value.get<double>() < 0.0 || value.get<double>() > limit) {
            Fail(std::string("\"") + key + "\" must be a number from 0 to " +
                 std::to_string(static_cast<int32_t>(limit)) + " (pixels of a 1920x1080 screen)");
        }
        return value.get<float>();
    }

    void CheckAllRead() const {
        // The fields the event needs have been read by now, so a difference means extra ones. A
        // field no event has is named; one that belongs to the other kind of event gets the
        // general message. With "frame", "key", "down" and "x", three of four were read and "x" is
        // known, so the last Fail is reached.
        if (read_ != object_.size()) {
            for (const auto& [key, value] : object_.items()) {
                static constexpr std::array<std::string_view, 7> known = {
                    "frame", "key", "down", "touch", "phase", "x", "y"};
                if (std::find(known.begin(), known.end(), key) == known.end()) {
                    Fail("unknown field \"" + key + "\"");
                }
            }
            Fail(
                "a key event has \"frame\", \"key\" and \"down\"; a touch event has \"frame\", "
                "\"touch\", \"phase\", \"x\" and \"y\"");
        }
    }

private:
    const nlohmann::json& object_;
    std::string file_;
    int32_t line_;
    size_t read_ = 0;
};

ReplayEvent ReadEvent(const nlohmann::json& element, const std::string& file, int32_t line) {
    EventReader reader(element, file, line);
    // Tested before the first field is read; otherwise a number or string in the array would be
    // reported as an event without "frame".
    if (!element.is_object()) {
        reader.Fail(
            "expected an event object such as {\"frame\": 0, \"key\": \"w\", \"down\": true}");
    }
    ReplayEvent event;
    event.frame = reader.Integer("frame", 0);
    const bool key = element.contains("key");
    const bool touch = element.contains("touch");
    // Equal flags mean both or neither. Past this check exactly one is present, so key alone can
    // pick the branch.
    if (key == touch) {
        reader.Fail(key ? "an event is either a key or a touch, not both"
                        : "the event has neither \"key\" nor \"touch\"");
    }
    if (key) {
        event.kind = ReplayEvent::Kind::Key;
        const nlohmann::json& name = reader.Required("key");
        const auto found = std::find_if(kKeys.begin(), kKeys.end(), [&](const NamedKey& k) {
            // The type is tested first because get on a value that is not a string throws the JSON
            // library's own exception, which knows nothing of the file and line.
            return name.is_string() && name.get<std::string>() == k.name;
        });
        if (found == kKeys.end()) {
            reader.Fail("unknown key " + name.dump() +
                        " (w, a, s, d, y, p, Up, Down, Left, Right, Escape)");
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
        event.phase = static_cast<ReplayEvent::Phase>(found - kPhases.begin());
        event.position.x = reader.Coordinate("x", kReplayScreen.x);
        event.position.y = reader.Coordinate("y", kReplayScreen.y);
    }
    reader.CheckAllRead();
    return event;
}

// From the file's screen (top-left origin) to the engine's pixels (bottom-left origin).
glm::vec2 ToScreen(glm::vec2 file, const platform::InputState& state) {
    // The file's y runs down from the top, so it is scaled and then taken from the height. On a
    // 1280x720 screen (960, 270) becomes (640, 720 - 180), which is (640, 540).
    const glm::vec2 size(static_cast<float>(state.screenWidth()),
                         static_cast<float>(state.screenHeight()));
    return {file.x * size.x / kReplayScreen.x, size.y - file.y * size.y / kReplayScreen.y};
}

// The inverse of ToScreen: on a 1280x720 screen (640, 540) becomes (960, 270). A size of 0 counts
// as 1 to avoid dividing by zero, and the clamp brings a touch beyond the edge back into the range
// that Coordinate accepts.
glm::vec2 ToFile(glm::vec2 screen, const platform::InputState& state) {
    const float width = std::max(1.0f, static_cast<float>(state.screenWidth()));
    const float height = std::max(1.0f, static_cast<float>(state.screenHeight()));
    const glm::vec2 file(screen.x * kReplayScreen.x / width,
                         (height - screen.y) * kReplayScreen.y / height);
    return glm::clamp(file, glm::vec2(0.0f), kReplayScreen);
}

}  // namespace

// An empty result means the key is not in the table. IsReplayKey rests on that, so no entry of
// kKeys may have an empty name.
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

std::vector<ReplayEvent> ParseReplay(std::string_view text, std::string_view fileName) {
    const std::string file(fileName);
    const nlohmann::json document = platform::ContentLoader::ParseJson(text, fileName);
    if (!document.is_array()) {
        throw ContentError::AtLine(file, 1, "expected an array of events");
    }
    // The parsed document carries no line numbers, so the text is scanned a second time. The scan
    // checks no syntax itself and comes after ParseJson for that reason.
    const std::vector<int32_t> lines = ElementLines(text);
    std::vector<ReplayEvent> events;
    events.reserve(document.size());
    for (size_t i = 0; i < document.size(); ++i) {
        const int32_t line = i < lines.size() ? lines[i] : 1;
        events.push_back(ReadEvent(document[i], file, line));
        // ReplayInput::Poll stops at the first event that is not due, so an earlier frame listed
        // later would be held back behind it. Equal frames pass and keep their order: 0, 5, 5 is
        // accepted and 0, 5, 4 is not.
        if (i > 0 && events[i].frame < events[i - 1].frame) {
            throw ContentError::AtLine(file, line,
                                       "events must be in frame order: frame " +
                                           std::to_string(events[i].frame) + " comes after " +
                                           std::to_string(events[i - 1].frame));
        }
    }
    return events;
}

std::string WriteReplay(const std::vector<ReplayEvent>& events) {
    std::string out = "[\n";
    for (size_t i = 0; i < events.size(); ++i) {
        const ReplayEvent& e = events[i];
        // The ordered variant keeps fields as they are added, with "frame" first; the plain json
        // type would sort them by name.
        nlohmann::ordered_json line;
        line["frame"] = e.frame;
        if (e.kind == ReplayEvent::Kind::Key) {
            line["key"] = std::string(ReplayKeyName(e.key));
            line["down"] = e.down;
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

// The inner backend may be null. It is not owned and has to outlive this object.
ReplayInput::ReplayInput(std::vector<ReplayEvent> events, platform::IInputBackend* inner)
    : events_(std::move(events)), inner_(inner) {}

void ReplayInput::Poll(platform::InputState& state) {
    // The inner backend fills a scratch state, so its keys and touches do not mix with the
    // replayed ones; the screen size is copied across. This comes before the events because
    // ToScreen scales by that size.
    if (inner_ != nullptr) {
        scratch_.BeginFrame();
        inner_->Poll(scratch_);
        state.SetScreenSize(scratch_.screenWidth(), scratch_.screenHeight());
    } else if (state.screenWidth() == 0) {
        // With no inner backend and no size set yet, the screen takes the file's own size, so
        // positions keep their scale and only y is flipped.
        state.SetScreenSize(static_cast<int32_t>(kReplayScreen.x),
                            static_cast<int32_t>(kReplayScreen.y));
    }
    // Applies the events due by this frame and leaves next_ at the first later one. With events at
    // frames 0, 0 and 3, the first Poll applies two, the next two apply none and the fourth
    // applies the last.
    for (; next_ < events_.size() && events_[next_].frame <= frame_; ++next_) {
        const ReplayEvent& e = events_[next_];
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

void RecordingInput::Poll(platform::InputState& state) {
    // Polled first, so that the key changes and touches read below are those of this frame.
    // Appending under a frame number that only grows gives the order ParseReplay asks for.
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
            // Nothing changed for this touch, so nothing is written: continue moves on to the next
            // touch, past the push_back below.
            case platform::TouchPhase::Stationary:
                continue;
        }
        events_.push_back(event);
    }
    ++frame_;
}

}  // namespace app
