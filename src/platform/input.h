#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace platform {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

// Screen positions are in pixels of the drawable surface with the origin at the bottom-left
// corner and y pointing up.
struct Touch {
    int32_t fingerId = -1;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
};

// clang-format off
enum class KeyCode : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    Escape, Space, Return, Backspace, Tab,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    END
};
// clang-format on

enum class BuildKind : uint8_t { Desktop, Phone };

// One frame's input. Each frame the engine loop calls BeginFrame() and then lets the backend
// apply that frame's events.
//
// A touch that begins and ends within one frame still shows as Began in that frame and as
// Ended in the next, so that no tap goes unseen. Losing focus cancels every touch and releases
// every key. Nothing here allocates.
class InputState {
public:
    static constexpr int32_t MaxTouches = 10;

    // Drops the touches that ended or were cancelled last frame, turns the others Stationary,
    // and clears the pressed and released flags of the keys.
    void BeginFrame();

    // A touch with an unknown finger is ignored, as is a new one beyond MaxTouches.
    void TouchDown(int32_t fingerId, glm::vec2 position);
    void TouchMove(int32_t fingerId, glm::vec2 position);
    void TouchUp(int32_t fingerId, glm::vec2 position);
    void TouchCancel(int32_t fingerId);
    void CancelAllTouches();

    void KeyDown(KeyCode key);  // a key already held (a repeat) changes nothing
    void KeyUp(KeyCode key);
    void ReleaseAllKeys();

    void SetScreenSize(int32_t width, int32_t height);
    void SetFocus(bool focused);
    // How many game pads the platform has open now; the backend sets it as pads come and go.
    void SetPadsConnected(int32_t count) { padsConnected_ = count < 0 ? 0 : count; }

    int32_t touchCount() const { return touchCount_; }
    // An index outside 0..touchCount()-1 gives a Canceled touch with finger -1.
    const Touch& GetTouch(int32_t index) const;
    bool GetKey(KeyCode key) const { return KeyFlags(key) & Held; }
    bool GetKeyDown(KeyCode key) const { return KeyFlags(key) & Pressed; }
    bool GetKeyUp(KeyCode key) const { return KeyFlags(key) & Released; }
    int32_t screenWidth() const { return screenWidth_; }
    int32_t screenHeight() const { return screenHeight_; }
    bool focused() const { return focused_; }
    bool padConnected() const { return padsConnected_ > 0; }
    bool focusChanged() const { return focusChanged_; }
    // Focus went away in this frame, even if it came back before the frame ended.
    bool focusLost() const { return focusLost_; }

private:
    enum KeyFlag : uint8_t { Held = 1, Pressed = 2, Released = 4 };
    enum class PendingEnd : uint8_t { None, Ended, Canceled };

    int32_t FindActive(int32_t fingerId) const;
    void Finish(int32_t index, glm::vec2 position, TouchPhase phase);
    uint8_t KeyFlags(KeyCode key) const;

    std::array<Touch, MaxTouches> touches_{};
    // An end that arrived in the frame the touch began, shown in the next frame.
    std::array<PendingEnd, MaxTouches> pendingEnd_{};
    std::array<glm::vec2, MaxTouches> pendingPosition_{};
    int32_t touchCount_ = 0;
    std::array<uint8_t, static_cast<size_t>(KeyCode::END)> keys_{};
    int32_t screenWidth_ = 0;
    int32_t screenHeight_ = 0;
    int32_t padsConnected_ = 0;
    bool focused_ = true;
    bool focusChanged_ = false;
    bool focusLost_ = false;
};

// Fills the input state each frame from a platform's events.
class IInputBackend {
public:
    virtual ~IInputBackend() = default;
    virtual void Poll(InputState& state) = 0;
};

// One input event as a queue of them holds it (a script, a backend fed by callbacks),
// applied to the state when the engine polls.
struct InputEvent {
    enum class Kind : uint8_t { Down, Move, Up, Cancel, KeyDown, KeyUp, Focus, Size, Pads };
    Kind kind;
    int32_t a;  // finger, key, focus flag, width or count of pads
    int32_t b;  // height
    glm::vec2 position;

    void ApplyTo(InputState& state) const;
};

// Input for tests: events scripted for numbered frames. Frame 0 is the first Poll; each Poll
// applies the events scripted for its frame (and any added late for a frame already past).
class ScriptedInput : public IInputBackend {
public:
    void TouchDown(int32_t frame, int32_t fingerId, glm::vec2 position);
    void TouchMove(int32_t frame, int32_t fingerId, glm::vec2 position);
    void TouchUp(int32_t frame, int32_t fingerId, glm::vec2 position);
    void TouchCancel(int32_t frame, int32_t fingerId);
    // Down at the first frame, one move per frame along the straight line, up at the last.
    void Swipe(int32_t firstFrame, int32_t lastFrame, int32_t fingerId, glm::vec2 from,
               glm::vec2 to);
    void KeyDown(int32_t frame, KeyCode key);
    void KeyUp(int32_t frame, KeyCode key);
    void KeyPress(int32_t frame, KeyCode key);  // down in this frame, up in the next
    void SetFocus(int32_t frame, bool focused);
    void SetScreenSize(int32_t frame, int32_t width, int32_t height);
    void SetPadsConnected(int32_t frame, int32_t count);

    void Poll(InputState& state) override;
    int32_t frame() const { return frame_; }  // the frame the next Poll applies
    bool finished() const { return next_ >= events_.size(); }

private:
    using Kind = InputEvent::Kind;
    struct Event {
        int32_t frame;
        InputEvent input;
    };
    void Add(int32_t frame, const InputEvent& input);

    std::vector<Event> events_;
    size_t next_ = 0;
    int32_t frame_ = 0;
};

// What the game reads: the engine loop's input state.
class Input {
public:
    // nullptr restores an empty state. The state is not owned.
    static void SetState(const InputState* state);
    static const InputState& State();

    static int32_t touchCount() { return State().touchCount(); }
    static const Touch& GetTouch(int32_t index) { return State().GetTouch(index); }
    static bool GetKey(KeyCode key) { return State().GetKey(key); }
    static bool GetKeyDown(KeyCode key) { return State().GetKeyDown(key); }
    static bool GetKeyUp(KeyCode key) { return State().GetKeyUp(key); }
    static int32_t screenWidth() { return State().screenWidth(); }
    static int32_t screenHeight() { return State().screenHeight(); }
    static bool focused() { return State().focused(); }
    static bool padConnected() { return State().padConnected(); }
    static bool focusChanged() { return State().focusChanged(); }
    static bool focusLost() { return State().focusLost(); }
    static BuildKind buildKind();  // as the Application reports it
};

}  // namespace platform
