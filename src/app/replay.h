#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "platform/input.h"

namespace app {

// One input the game received, as a replay file stores it. Touch positions are pixels of a
// 1920×1080 screen with the origin at the top-left corner and y pointing down, whatever the
// size of the window that recorded them.
struct ReplayEvent {
    enum class Kind : uint8_t { Key, Touch, Button };
    enum class Phase : uint8_t { Began, Moved, Ended };

    int32_t frame = 0;
    Kind kind = Kind::Key;
    platform::KeyCode key = platform::KeyCode::None;
    bool down = false;
    int32_t touch = 0;
    Phase phase = Phase::Began;
    glm::vec2 position{0.0f};
    std::string button{};  // the object name of the on-screen button pressed
    int32_t index = -1;    // which of the buttons shown by that name, from 0; -1 for the only one
    int32_t line = 0;    // where the event stands in its file; 0 for events made in memory

    // The same input, wherever it was written.
    bool operator==(const ReplayEvent& other) const;
};

// Events come at most a day of frames into a replay.
inline constexpr int32_t kLastReplayFrame = 24 * 60 * 60 * 60;

// Larger replay files are refused unread: a recorded hour of play takes a few megabytes.
inline constexpr uintmax_t kMaxReplayFileBytes = 64u * 1024u * 1024u;

inline constexpr glm::vec2 kReplayScreen{1920.0f, 1080.0f};

// The folder of the data folder where the player's last runs are kept, and the name that
// --replay takes for the newest of them.
inline constexpr std::string_view kKeptRunsFolder = "replays";
inline constexpr std::string_view kLastKeptRun = "last";

// The keys a replay may name, by their names in the file.
std::string_view ReplayKeyName(platform::KeyCode key);
bool IsReplayKey(platform::KeyCode key);

// Reads a replay file's text: a JSON array of events in frame order, after any header lines
// that start with "#". Throws ContentError
// naming the file and the line of the first problem.
std::vector<ReplayEvent> ParseReplay(std::string_view text, std::string_view fileName);
std::string WriteReplay(const std::vector<ReplayEvent>& events);
// Reads and parses a replay file ("last": the newest run kept). Anything but a regular file of at most kMaxReplayFileBytes
// is refused, naming the file, without blocking on it (a FIFO, a device).
std::vector<ReplayEvent> ReadReplayFile(const std::string& path);
// The same file's text as it was read, with the path it was read from ("last" resolved).
struct ReplayFileText {
    std::string path;
    std::string text;
};
// "last" is looked for in the data folder given, or the one the game finds by itself.
ReplayFileText ReadReplayFileText(const std::string& path,
                                  const std::optional<std::string>& dataDir = std::nullopt);

// The names of the buttons a player could press now: on an enabled canvas, active, enabled
// and interactable, in canvas order. A name that buttons share is given with its parent's
// ("Sound/Button"), and a row of alike buttons once with their number ("Content/CarTile (7)").
std::vector<std::string> ShownButtonNames();
// Presses the button named ("Play", or "Sound/Button" with its parents' names) as a tap on it
// would: the one shown by that name, or with an index the index-th of them (from 0, in canvas
// order). Gives how many of that name are shown; nothing is pressed when that does not pick one.
int32_t PressShownButton(std::string_view name, int32_t index = -1);

// Feeds recorded events into the engine's input state, frame 0 being the first Poll. With an
// inner backend (a window) it still takes the window's size, focus and quit from it, but none
// of its keys or touches. A button event presses its button during that frame's Poll; a
// button that is not shown then is a ContentError naming the file, the event's line and the
// buttons that are shown.
class ReplayInput : public platform::IInputBackend {
public:
    ReplayInput(std::vector<ReplayEvent> events, platform::IInputBackend* inner,
                std::string fileName = "replay");
    void Poll(platform::InputState& state) override;
    int32_t frame() const { return frame_; }
    bool finished() const { return next_ >= events_.size(); }

private:
    std::vector<ReplayEvent> events_;
    platform::IInputBackend* inner_;
    std::string fileName_;
    platform::InputState scratch_;
    size_t next_ = 0;
    int32_t frame_ = 0;
};

// Passes another backend's input through and writes down every key of the replay set and
// every touch the game sees, frame by frame.
class RecordingInput : public platform::IInputBackend {
public:
    explicit RecordingInput(platform::IInputBackend& inner) : inner_(inner) {}
    void Poll(platform::InputState& state) override;
    const std::vector<ReplayEvent>& events() const { return events_; }

private:
    platform::IInputBackend& inner_;
    std::vector<ReplayEvent> events_;
    int32_t frame_ = 0;
};

}  // namespace app
