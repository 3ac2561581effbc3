#pragma once

#include <platform_backend_gate.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input.h"

namespace platform {

// The key a browser's KeyboardEvent.code names ("KeyW", "ArrowUp", "Digit1", "Escape", ...);
// None for keys the game has no code for. The code is the key's place on the keyboard, so W
// A S D stay where they are on any layout.
KeyCode KeyFromDomCode(std::string_view code);

// Turns the page's events into input state. Browsers deliver events between animation frames,
// so they are queued as they come and applied in order by the next Poll. Pointers (the mouse's
// left button and every touch) become fingers with the lowest free id, as on the desktop.
// Positions arrive in CSS pixels from the canvas's top-left corner and leave in drawable
// pixels, origin bottom-left, y up. Knows nothing of Emscripten, so it is tested on the desktop.
class WebInput : public IInputBackend {
public:
    // The mouse's pointer id; touches use the browser's identifiers, which are never negative.
    static constexpr int64_t kMousePointer = -1;

    WebInput();

    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void PointerDown(int64_t pointer, glm::vec2 cssPosition);
    void PointerMove(int64_t pointer, glm::vec2 cssPosition);
    void PointerUp(int64_t pointer, glm::vec2 cssPosition);
    void PointerCancel(int64_t pointer);
    // Lost focus (or a hidden page) releases every key and cancels every touch.
    void SetFocus(bool focused);
    // The canvas's size on the page and its drawable size (CSS size times the pixel ratio).
    void SetSize(double cssWidth, double cssHeight, int32_t drawableWidth, int32_t drawableHeight);

    void Poll(InputState& state) override;

    int32_t drawableWidth() const { return drawableWidth_; }
    int32_t drawableHeight() const { return drawableHeight_; }

private:
    using Kind = InputEvent::Kind;
    static constexpr int32_t kNoFinger = -1;

    glm::vec2 ToDrawable(glm::vec2 cssPosition) const;
    int32_t FingerOf(int64_t pointer) const;
    void Push(Kind kind, int32_t a, int32_t b = 0, glm::vec2 position = glm::vec2(0.0f));

    std::vector<InputEvent> queue_;
    // Which pointer holds each finger id; kFree where none does.
    static constexpr int64_t kFree = INT64_MIN;
    std::array<int64_t, InputState::MaxTouches> pointers_{};
    double cssWidth_ = 1.0;
    double cssHeight_ = 1.0;
    int32_t drawableWidth_ = 1;
    int32_t drawableHeight_ = 1;
};

}  // namespace platform
