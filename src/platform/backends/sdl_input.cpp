/*
 * Translates SDL events into touches, keys, focus and screen size on an InputState. HandleEvent is
 * the entry point and passes events on by type. Fingers and, when mouseAsTouch_ is set, the left
 * mouse button share the table fingers_, which maps SDL's ids to small touch ids. Controller axes
 * and buttons become bits in padHeld_, and PadHold turns changes of those bits into key presses.
 * Losing focus clears both, so late releases find nothing to act on. Positions are scaled by the
 * sizes from SetWindowSize, which must therefore be set before pointer events arrive.
 */
#include "platform/backends/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The mouse's own entry in the finger table; SDL uses this device id only for touches it
// synthesises from the mouse, which are ignored, so it cannot clash.
constexpr SDL_TouchID MouseDevice = SDL_MOUSE_TOUCHID;

// Drawable pixels per window unit: 1600 over 800 gives 2. Before the sizes are known, or when one
// is zero, it falls back to 1, which also avoids a division by zero.
float PixelRatio(int32_t drawable, int32_t window) {
    return window > 0 && drawable > 0 ? static_cast<float>(drawable) / static_cast<float>(window)
                                      : 1.0f;
}

}  // namespace

void SdlInput::SetWindowSize(int32_t windowWidth, int32_t windowHeight, int32_t drawableWidth,
                             int32_t drawableHeight, InputState& state) {
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    drawableWidth_ = drawableWidth;
    drawableHeight_ = drawableHeight;
    // The state works in drawable pixels, the same unit FromNormalised and FromWindow produce.
    state.SetScreenSize(drawableWidth, drawableHeight);
}

void SdlInput::HandleEvent(const SDL_Event& event, InputState& state) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window, state);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            SetFocus(false, state);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetFocus(true, state);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event.tfinger, state);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            HandleMouseButton(event.button, state);
            break;
        case SDL_MOUSEMOTION:
            HandleMouseMotion(event.motion, state);
            break;
        case SDL_KEYDOWN:
            // SDL repeats key-down events while a key is held; only the first is a press.
            if (event.key.repeat == 0) {
                state.KeyDown(TranslateKey(event.key.keysym.sym));
            }
            break;
        case SDL_KEYUP:
            state.KeyUp(TranslateKey(event.key.keysym.sym));
            break;
        case SDL_CONTROLLERAXISMOTION:
            HandleAxis(event.caxis, state);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            HandleButton(event.cbutton, state);
            break;
        default:
            break;
    }
}

void SdlInput::HandleWindowEvent(const SDL_WindowEvent& event, InputState& state) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetFocus(true, state);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetFocus(false, state);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // The event brings only the window size, so the drawable size is estimated with the
            // ratio known so far. With 800 window units over 1600 pixels, a new width of 1000
            // gives 2000. Both ratios must be taken before SetWindowSize overwrites the sizes they
            // come from.
            const float ratioX = PixelRatio(drawableWidth_, windowWidth_);
            const float ratioY = PixelRatio(drawableHeight_, windowHeight_);
            SetWindowSize(
                event.data1, event.data2,
                static_cast<int32_t>(std::lround(static_cast<float>(event.data1) * ratioX)),
                static_cast<int32_t>(std::lround(static_cast<float>(event.data2) * ratioY)), state);
            break;
        }
        default:
            break;
    }
}

// Serves both window focus and the app going to the background. Gaining focus presses nothing by
// itself: a stick or trigger still held counts again from its next event at or above kAxisPress.
void SdlInput::SetFocus(bool focused, InputState& state) {
    if (!focused) {
        // The state cancels its touches; forget the fingers so their late events are ignored.
        for (Finger& finger : fingers_) {
            finger.id = -1;
        }
        mouseId_ = -1;
        // The state releases every key; the controls must be pushed again to count.
        padHeld_ = 0;
    }
    state.SetFocus(focused);
}

// Records one control as held or released and sends a key event only when the key as a whole
// changes. Stick and d-pad share the arrow keys: with both held left, letting go of the stick
// sends nothing, and the key goes up when the d-pad is let go too.
void SdlInput::PadHold(PadControl control, KeyCode key, bool held, InputState& state) {
    const bool was = (padHeld_ & control) != 0;
    // Axis events stream in while a stick moves; those that don't change the held state end here.
    if (was == held) {
        return;
    }
    // The bit is updated even when the key event is then held back, because the partner control's
    // next change depends on it.
    padHeld_ = static_cast<uint8_t>(held ? padHeld_ | control : padHeld_ & ~control);
    // The other control that drives the same key, if any.
    uint8_t sharing = 0;
    switch (control) {
        case StickLeft: sharing = DpadLeft; break;
        case DpadLeft: sharing = StickLeft; break;
        case StickRight: sharing = DpadRight; break;
        case DpadRight: sharing = StickRight; break;
        default: break;
    }
    if ((padHeld_ & sharing) != 0) {
        return;
    }
    if (held) {
        state.KeyDown(key);
    } else {
        state.KeyUp(key);
    }
}

// Lets go of everything the controller holds. Controls not held fall out early in PadHold, and of
// two controls sharing an arrow the second one sends the key up.
void SdlInput::ReleasePad(InputState& state) {
    PadHold(StickLeft, KeyCode::LeftArrow, false, state);
    PadHold(DpadLeft, KeyCode::LeftArrow, false, state);
    PadHold(StickRight, KeyCode::RightArrow, false, state);
    PadHold(DpadRight, KeyCode::RightArrow, false, state);
    PadHold(TriggerLeft, KeyCode::DownArrow, false, state);
    PadHold(TriggerRight, KeyCode::UpArrow, false, state);
    PadHold(ButtonStart, KeyCode::P, false, state);
    PadHold(ButtonB, KeyCode::Escape, false, state);
}

void SdlInput::HandleAxis(const SDL_ControllerAxisEvent& event, InputState& state) {
    // Widened to 32 bits so that negating the lowest 16-bit reading, -32768, gives 32768 without
    // overflow.
    const int32_t value = event.value;
    // Pressing needs kAxisPress, while a held control lets go only at kAxisRelease or below. A
    // stick resting between the two keeps its state, so jitter around one threshold can't make the
    // key flicker.
    auto hysteresis = [](bool held, int32_t amount) {
        return held ? amount > kAxisRelease : amount >= kAxisPress;
    };
    switch (event.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            // One axis drives two controls, so each event updates both. The left side sees the
            // negated value: a reading of -20000 is 20000 for StickLeft and -20000 for StickRight.
            PadHold(StickLeft, KeyCode::LeftArrow, hysteresis((padHeld_ & StickLeft) != 0, -value),
                    state);
            PadHold(StickRight, KeyCode::RightArrow, hysteresis((padHeld_ & StickRight) != 0, value),
                    state);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            PadHold(TriggerLeft, KeyCode::DownArrow, hysteresis((padHeld_ & TriggerLeft) != 0, value),
                    state);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            PadHold(TriggerRight, KeyCode::UpArrow, hysteresis((padHeld_ & TriggerRight) != 0, value),
                    state);
            break;
        default:
            break;
    }
}

void SdlInput::HandleButton(const SDL_ControllerButtonEvent& event, InputState& state) {
    const bool down = event.state == SDL_PRESSED;
    switch (event.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            PadHold(DpadLeft, KeyCode::LeftArrow, down, state);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            PadHold(DpadRight, KeyCode::RightArrow, down, state);
            break;
        case SDL_CONTROLLER_BUTTON_START:
            PadHold(ButtonStart, KeyCode::P, down, state);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            PadHold(ButtonB, KeyCode::Escape, down, state);
            break;
        default:
            break;
    }
}

// Follows a finger from down to up under the id that Acquire gave it. Moves and ups of an unknown
// finger are dropped, which covers fingers forgotten by SetFocus and those that found the table
// full.
void SdlInput::HandleFinger(const SDL_TouchFingerEvent& event, InputState& state) {
    if (event.touchId == SDL_MOUSE_TOUCHID) {
        return;
    }
    const glm::vec2 position = FromNormalised(event.x, event.y);
    int32_t id = Find(event.touchId, event.fingerId);
    // A down for a finger already in the table doesn't take a second entry; it falls through and
    // counts as a move.
    if (event.type == SDL_FINGERDOWN && id < 0) {
        id = Acquire(event.touchId, event.fingerId);
        if (id >= 0) {
            state.TouchDown(id, position);
        }
        return;
    }
    if (id < 0) {
        return;
    }
    if (event.type == SDL_FINGERUP) {
        // The touch ends in the state before the id is freed, since Release makes it available to
        // the next finger.
        state.TouchUp(id, position);
        Release(id);
    } else {
        state.TouchMove(id, position);
    }
}

void SdlInput::HandleMouseButton(const SDL_MouseButtonEvent& event, InputState& state) {
    // SDL can also synthesise mouse events from touches. Those are skipped, as the same contact
    // already arrives as a finger event and would count twice.
    if (!mouseAsTouch_ || event.which == SDL_TOUCH_MOUSEID || event.button != SDL_BUTTON_LEFT) {
        return;
    }
    const glm::vec2 position = FromWindow(event.x, event.y);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        // A second down without an up in between keeps the running touch.
        if (mouseId_ < 0) {
            mouseId_ = Acquire(MouseDevice, 0);
            if (mouseId_ >= 0) {
                state.TouchDown(mouseId_, position);
            }
        }
    } else if (mouseId_ >= 0) {
        state.TouchUp(mouseId_, position);
        Release(mouseId_);
        mouseId_ = -1;
    }
}

void SdlInput::HandleMouseMotion(const SDL_MouseMotionEvent& event, InputState& state) {
    if (!mouseAsTouch_ || event.which == SDL_TOUCH_MOUSEID || mouseId_ < 0) {
        return;
    }
    // Motion counts only while the button holds a touch; hovering has no mouseId_ and was turned
    // away above.
    state.TouchMove(mouseId_, FromWindow(event.x, event.y));
}

int32_t SdlInput::Find(SDL_TouchID device, SDL_FingerID finger) const {
    for (const Finger& entry : fingers_) {
        if (entry.id >= 0 && entry.device == device && entry.finger == finger) {
            return entry.id;
        }
    }
    return -1;
}

// Gives a new contact the lowest id not in use, or -1 when the table is full. With 0, 1 and 2 down
// and 0 lifted, the next finger gets 0 again. The id is separate from the slot's position, so
// entries are always looked up by id.
int32_t SdlInput::Acquire(SDL_TouchID device, SDL_FingerID finger) {
    const auto freeSlot = std::find_if(fingers_.begin(), fingers_.end(),
                                       [](const Finger& entry) { return entry.id < 0; });
    if (freeSlot == fingers_.end()) {
        return -1;
    }
    int32_t lowestFree = 0;
    // Ends at the latest when lowestFree reaches the number of taken slots. One slot is known to
    // be free, so ids stay below the table's size.
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [lowestFree](const Finger& entry) { return entry.id == lowestFree; })) {
        ++lowestFree;
    }
    *freeSlot = Finger{device, finger, lowestFree};
    return lowestFree;
}

void SdlInput::Release(int32_t id) {
    for (Finger& entry : fingers_) {
        if (entry.id == id) {
            entry.id = -1;
        }
    }
}

glm::vec2 SdlInput::FromNormalised(float x, float y) const {
    return {x * static_cast<float>(drawableWidth_),
            (1.0f - y) * static_cast<float>(drawableHeight_)};
}

glm::vec2 SdlInput::FromWindow(int32_t x, int32_t y) const {
    // The centre of the window pixel, in drawable pixels.
    const float scaleX = PixelRatio(drawableWidth_, windowWidth_);
    // With a ratio of 2 and a drawable height of 1200, window pixel (0, 0) maps to (1, 1199).
    const float scaleY = PixelRatio(drawableHeight_, windowHeight_);
    return {(static_cast<float>(x) + 0.5f) * scaleX,
            static_cast<float>(drawableHeight_) - (static_cast<float>(y) + 0.5f) * scaleY};
}

// Letters, digits and F1 to F12 are mapped by their distance from the first of the run, so KeyCode
// must list each run without gaps and in the same order: SDLK_d is 3 past SDLK_a and becomes A +
// 3. Keys without a counterpart give None, which HandleEvent passes on like any other code.
KeyCode SdlInput::TranslateKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::F1) + (key - SDLK_F1));
    }
    switch (key) {
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // the phone's back button
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

}  // namespace platform
