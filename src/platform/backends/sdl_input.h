#pragma once

#include <platform_backend_gate.h>

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/input.h"
#include "platform/backends/sdl_types.h"

namespace platform {

// Turns SDL events into input state. The window backend polls SDL and hands every event to
// HandleEvent; nothing here asks SDL for its own touch or keyboard state, so injected events
// count the same as real ones.
//
// Fingers get small ids, the lowest free one. On the desktop the left mouse button acts as one
// more finger; mouse events SDL synthesises from real touches (and touches synthesised from
// the mouse) are ignored so that nothing counts twice. Positions are in drawable pixels, origin
// bottom-left, y up, so high-DPI windows report pixels rather than window coordinates.
//
// A game controller drives the same keys the keyboard does, so the player's car and the screens
// need no second path: the left stick or the d-pad held left or right is an arrow key (one lane
// per push; the stick lets go below a lower threshold than it takes, so a resting stick does
// not flicker), the left trigger is the down arrow (brake), the right trigger the up arrow
// (boost), Start is P (pause) and B is Escape (back). A key held by several controls is
// released when the last of them lets go; a controller unplugged releases everything it held.
class SdlInput {
public:
    explicit SdlInput(bool mouseAsTouch = true) : mouseAsTouch_(mouseAsTouch) {}

    // At start and after every size change, with the drawable size from SDL_GL_GetDrawableSize.
    // Between the two, a size change event scales the drawable by the last known pixel ratio.
    void SetWindowSize(int32_t windowWidth, int32_t windowHeight, int32_t drawableWidth,
                       int32_t drawableHeight, InputState& state);
    void HandleEvent(const SDL_Event& event, InputState& state);

    static KeyCode TranslateKey(SDL_Keycode key);

    // Stick and trigger values as SDL reports them, -32768..32767 (triggers 0..32767).
    static constexpr int32_t kAxisPress = 16000;
    static constexpr int32_t kAxisRelease = 8000;
    // Lets go of every key a controller holds (its removal, or losing focus).
    void ReleasePad(InputState& state);
    int32_t drawableWidth() const { return drawableWidth_; }
    int32_t drawableHeight() const { return drawableHeight_; }

private:
    struct Finger {
        SDL_TouchID device = 0;
        SDL_FingerID finger = 0;
        int32_t id = -1;  // -1: the slot is free
    };

    void HandleWindowEvent(const SDL_WindowEvent& event, InputState& state);
    void HandleFinger(const SDL_TouchFingerEvent& event, InputState& state);
    void HandleMouseButton(const SDL_MouseButtonEvent& event, InputState& state);
    void HandleMouseMotion(const SDL_MouseMotionEvent& event, InputState& state);
    void SetFocus(bool focused, InputState& state);
    void HandleAxis(const SDL_ControllerAxisEvent& event, InputState& state);
    void HandleButton(const SDL_ControllerButtonEvent& event, InputState& state);
    // Each control that can hold a key has its own bit, so two controls on one key agree.
    enum PadControl : uint8_t {
        StickLeft = 1, StickRight = 2, DpadLeft = 4, DpadRight = 8, TriggerLeft = 16,
        TriggerRight = 32, ButtonStart = 64, ButtonB = 128
    };
    void PadHold(PadControl control, KeyCode key, bool held, InputState& state);
    int32_t Find(SDL_TouchID device, SDL_FingerID finger) const;
    int32_t Acquire(SDL_TouchID device, SDL_FingerID finger);
    void Release(int32_t id);
    glm::vec2 FromNormalised(float x, float y) const;
    glm::vec2 FromWindow(int32_t x, int32_t y) const;

    std::array<Finger, InputState::MaxTouches> fingers_{};
    bool mouseAsTouch_;
    int32_t mouseId_ = -1;
    int32_t windowWidth_ = 0;
    int32_t windowHeight_ = 0;
    int32_t drawableWidth_ = 0;
    int32_t drawableHeight_ = 0;
    uint8_t padHeld_ = 0;  // PadControl bits
};

}  // namespace platform
