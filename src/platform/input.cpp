/*
 * Turns platform or scripted events into touch and key state that the game reads once per frame.
 * BeginFrame has to come before the frame's events: it drops finished touches and clears the marks
 * that last one frame. A touch that begins and ends between two BeginFrame calls has its end held
 * back, so readers see both phases. ScriptedInput keeps its events sorted by frame and plays them
 * through the same InputState calls, while Input hands readers the installed state.
 */
#include "platform/input.h"

#include <algorithm>

#include "platform/application.h"

namespace platform {

namespace {

bool IsOver(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

void InputState::BeginFrame() {
    focusChanged_ = false;
    focusLost_ = false;
    for (uint8_t& flags : keys_) {
        // Pressed and Released last a single frame; Held stays until the key goes up.
        flags &= Held;
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < touchCount_; ++i) {
        Touch touch = touches_[i];
        // A finished touch has had its frame. Dropping it moves later touches down, so an index
        // may change between frames; fingerId is what identifies a touch.
        if (IsOver(touch.phase)) {
            continue;
        }
        touch.deltaPosition = glm::vec2(0.0f);
        switch (pendingEnd_[i]) {
            case PendingEnd::Ended:
                // Pressed at x 10 and lifted at x 40 in one frame, a touch shows Began at 10, then
                // Ended at 40 with a delta of 30.
                touch.deltaPosition = pendingPosition_[i] - touch.position;
                touch.position = pendingPosition_[i];
                touch.phase = TouchPhase::Ended;
                break;
            case PendingEnd::Canceled:
                touch.phase = TouchPhase::Canceled;
                break;
            case PendingEnd::None:
                touch.phase = TouchPhase::Stationary;
                break;
        }
        // Compacting in place is sound because kept never passes i, so only entries already read
        // are overwritten.
        touches_[kept] = touch;
        pendingEnd_[kept] = PendingEnd::None;
        ++kept;
    }
    touchCount_ = kept;
}

// A touch whose end is pending counts as finished although its phase is still Began. The same
// finger pressed again in that frame therefore gets a new entry.
int32_t InputState::FindActive(int32_t fingerId) const {
    for (int32_t i = 0; i < touchCount_; ++i) {
        const Touch& touch = touches_[i];
        if (touch.fingerId == fingerId && !IsOver(touch.phase) &&
            pendingEnd_[i] == PendingEnd::None) {
            return i;
        }
    }
    return -1;
}

void InputState::TouchDown(int32_t fingerId, glm::vec2 position) {
    if (FindActive(fingerId) >= 0) {
        // The up of an earlier press went missing; carry on with the same touch.
        TouchMove(fingerId, position);
        return;
    }
    // A finger beyond the limit is dropped whole: its later moves and its up find no active touch
    // and do nothing.
    if (touchCount_ >= MaxTouches) {
        return;
    }
    touches_[touchCount_] = Touch{fingerId, position, glm::vec2(0.0f), TouchPhase::Began};
    pendingEnd_[touchCount_] = PendingEnd::None;
    ++touchCount_;
}

void InputState::TouchMove(int32_t fingerId, glm::vec2 position) {
    const int32_t index = FindActive(fingerId);
    if (index < 0) {
        return;
    }
    Touch& touch = touches_[index];
    // A new touch keeps Began and a zero delta for its first frame; a move only shifts where it
    // starts.
    if (touch.phase == TouchPhase::Began) {
        touch.position = position;
        return;
    }
    if (position != touch.position) {
        // Several moves in a frame add up: from x 10 to 15 and then to 12 gives 5 - 3 = 2.
        touch.deltaPosition += position - touch.position;
        touch.position = position;
        touch.phase = TouchPhase::Moved;
    }
}

void InputState::TouchUp(int32_t fingerId, glm::vec2 position) {
    const int32_t index = FindActive(fingerId);
    if (index >= 0) {
        Finish(index, position, TouchPhase::Ended);
    }
}

void InputState::TouchCancel(int32_t fingerId) {
    const int32_t index = FindActive(fingerId);
    if (index >= 0) {
        Finish(index, touches_[index].position, TouchPhase::Canceled);
    }
}

void InputState::CancelAllTouches() {
    for (int32_t i = 0; i < touchCount_; ++i) {
        if (!IsOver(touches_[i].phase) && pendingEnd_[i] == PendingEnd::None) {
            Finish(i, touches_[i].position, TouchPhase::Canceled);
        }
    }
}

// Ending a touch that is still in Began would hide its start from readers, so the end waits for
// the next BeginFrame. Any other touch ends at once, with the last stretch added to its delta.
void InputState::Finish(int32_t index, glm::vec2 position, TouchPhase phase) {
    Touch& touch = touches_[index];
    if (touch.phase == TouchPhase::Began) {
        pendingEnd_[index] = phase == TouchPhase::Ended ? PendingEnd::Ended : PendingEnd::Canceled;
        pendingPosition_[index] = position;
        return;
    }
    touch.deltaPosition += position - touch.position;
    touch.position = position;
    touch.phase = phase;
}

uint8_t InputState::KeyFlags(KeyCode key) const {
    const auto index = static_cast<size_t>(key);
    return index < keys_.size() ? keys_[index] : 0;
}

void InputState::KeyDown(KeyCode key) {
    const auto index = static_cast<size_t>(key);
    // A down for a key already held is ignored, so key repeat does not set Pressed again.
    if (key == KeyCode::None || index >= keys_.size() || (keys_[index] & Held) != 0) {
        return;
    }
    keys_[index] |= Held | Pressed;
}

void InputState::KeyUp(KeyCode key) {
    const auto index = static_cast<size_t>(key);
    if (index >= keys_.size() || (keys_[index] & Held) == 0) {
        return;
    }
    // Pressed is left in place: a key struck and let go within one frame reads as both Pressed and
    // Released, but not Held.
    keys_[index] = static_cast<uint8_t>((keys_[index] & ~Held) | Released);
}

void InputState::ReleaseAllKeys() {
    for (size_t i = 0; i < keys_.size(); ++i) {
        // KeyUp ignores keys that are not held, so only held ones gain Released.
        KeyUp(static_cast<KeyCode>(i));
    }
}

void InputState::SetScreenSize(int32_t width, int32_t height) {
    screenWidth_ = std::max(width, 0);
    screenHeight_ = std::max(height, 0);
}

void InputState::SetFocus(bool focused) {
    if (focused == focused_) {
        return;
    }
    focused_ = focused;
    focusChanged_ = true;
    if (!focused) {
        // Stays set until the next BeginFrame, even if focus returns within the same frame.
        focusLost_ = true;
        CancelAllTouches();
        ReleaseAllKeys();
    }
}

const Touch& InputState::GetTouch(int32_t index) const {
    // An index out of range yields a shared default touch, so callers always get a valid
    // reference.
    static const Touch none;
    return index >= 0 && index < touchCount_ ? touches_[index] : none;
}

void ScriptedInput::Add(int32_t frame, const InputEvent& input) {
    // upper_bound lands after events of the same frame, so those are applied in the order they
    // were added.
    auto position =
        std::upper_bound(events_.begin(), events_.end(), frame,
                         [](int32_t at, const Event& other) { return at < other.frame; });
    // Events before next_ have been applied. One added for a past frame goes in at next_ and plays
    // at the next Poll; placed earlier, it would push an applied event back into the pending part
    // and repeat it.
    const auto firstPending = events_.begin() + static_cast<std::ptrdiff_t>(next_);
    events_.insert(std::max(position, firstPending), Event{frame, input});
}

void ScriptedInput::TouchDown(int32_t frame, int32_t fingerId, glm::vec2 position) {
    Add(frame, {Kind::Down, fingerId, 0, position});
}

void ScriptedInput::TouchMove(int32_t frame, int32_t fingerId, glm::vec2 position) {
    Add(frame, {Kind::Move, fingerId, 0, position});
}

void ScriptedInput::TouchUp(int32_t frame, int32_t fingerId, glm::vec2 position) {
    Add(frame, {Kind::Up, fingerId, 0, position});
}

void ScriptedInput::TouchCancel(int32_t frame, int32_t fingerId) {
    Add(frame, {Kind::Cancel, fingerId, 0, glm::vec2(0.0f)});
}

void ScriptedInput::Swipe(int32_t firstFrame, int32_t lastFrame, int32_t fingerId, glm::vec2 from,
                          glm::vec2 to) {
    TouchDown(firstFrame, fingerId, from);
    // From x 0 to 100 over frames 0 to 4, the moves reach 25, 50 and 75 on frames 1 to 3 and the
    // up comes at 100 on frame 4. With equal frames the loop is skipped, so nothing is divided by
    // zero.
    for (int32_t frame = firstFrame + 1; frame < lastFrame; ++frame) {
        const float t =
            static_cast<float>(frame - firstFrame) / static_cast<float>(lastFrame - firstFrame);
        TouchMove(frame, fingerId, from + (to - from) * t);
    }
    TouchUp(std::max(firstFrame, lastFrame), fingerId, to);
}

void ScriptedInput::KeyDown(int32_t frame, KeyCode key) {
    Add(frame, {Kind::KeyDown, static_cast<int32_t>(key), 0, glm::vec2(0.0f)});
}

void ScriptedInput::KeyUp(int32_t frame, KeyCode key) {
    Add(frame, {Kind::KeyUp, static_cast<int32_t>(key), 0, glm::vec2(0.0f)});
}

void ScriptedInput::KeyPress(int32_t frame, KeyCode key) {
    KeyDown(frame, key);
    // Released one frame later, so the key reads as Held for a frame.
    KeyUp(frame + 1, key);
}

void ScriptedInput::SetFocus(int32_t frame, bool focused) {
    Add(frame, {Kind::Focus, focused ? 1 : 0, 0, glm::vec2(0.0f)});
}

void ScriptedInput::SetScreenSize(int32_t frame, int32_t width, int32_t height) {
    Add(frame, {Kind::Size, width, height, glm::vec2(0.0f)});
}

void ScriptedInput::SetPadsConnected(int32_t frame, int32_t count) {
    Add(frame, {Kind::Pads, count, 0, glm::vec2(0.0f)});
}

// The meaning of a depends on the kind: a finger, a key code, a focus flag, a width or a pad
// count. Only Size uses b.
void InputEvent::ApplyTo(InputState& state) const {
    switch (kind) {
        case Kind::Down:
            state.TouchDown(a, position);
            break;
        case Kind::Move:
            state.TouchMove(a, position);
            break;
        case Kind::Up:
            state.TouchUp(a, position);
            break;
        case Kind::Cancel:
            state.TouchCancel(a);
            break;
        case Kind::KeyDown:
            state.KeyDown(static_cast<KeyCode>(a));
            break;
        case Kind::KeyUp:
            state.KeyUp(static_cast<KeyCode>(a));
            break;
        case Kind::Focus:
            state.SetFocus(a != 0);
            break;
        case Kind::Size:
            state.SetScreenSize(a, b);
            break;
        case Kind::Pads:
            state.SetPadsConnected(a);
            break;
    }
}

void ScriptedInput::Poll(InputState& state) {
    // Time here is the number of Poll calls, not seconds. The comparison is <= so that events
    // added late are still picked up.
    for (; next_ < events_.size() && events_[next_].frame <= frame_; ++next_) {
        events_[next_].input.ApplyTo(state);
    }
    ++frame_;
}

namespace {
// Not owned: whoever installs a state must withdraw it before destroying it, as the engine's
// destructor does.
const InputState* installedState = nullptr;
}  // namespace

void Input::SetState(const InputState* state) {
    installedState = state;
}

const InputState& Input::State() {
    // With no state installed, readers get an untouched default instead of a null to check for.
    static const InputState empty;
    return installedState != nullptr ? *installedState : empty;
}

BuildKind Input::buildKind() {
    return Application::buildKind();
}

}  // namespace platform
