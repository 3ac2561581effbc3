/*
 * Collects browser key, pointer, focus and size events in a queue and replays them into the input
 * state once per Poll. Key names are first mapped to key codes through letter and digit arithmetic
 * or a table. Pointer events go through the pointers_ table, whose slot number is the finger id,
 * and their positions are converted on arrival with the size last given to SetSize. SetSize
 * therefore has to come before the first pointer event for positions to be right.
 */
#include "platform/backends/web_input.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

struct NamedKey {
    std::string_view code;
    KeyCode key;
};

// Both Enter keys give Return, so the game cannot tell them apart, while the left and right
// modifier keys stay separate.
constexpr std::array<NamedKey, 29> kNamedKeys = {{
    {"ArrowLeft", KeyCode::LeftArrow},
    {"ArrowRight", KeyCode::RightArrow},
    {"ArrowUp", KeyCode::UpArrow},
    {"ArrowDown", KeyCode::DownArrow},
    {"Escape", KeyCode::Escape},
    {"Space", KeyCode::Space},
    {"Enter", KeyCode::Return},
    {"NumpadEnter", KeyCode::Return},
    {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},
    {"ShiftLeft", KeyCode::LeftShift},
    {"ShiftRight", KeyCode::RightShift},
    {"ControlLeft", KeyCode::LeftControl},
    {"ControlRight", KeyCode::RightControl},
    {"AltLeft", KeyCode::LeftAlt},
    {"AltRight", KeyCode::RightAlt},
    {"F1", KeyCode::F1},
    {"F2", KeyCode::F2},
    {"F3", KeyCode::F3},
    {"F4", KeyCode::F4},
    {"F5", KeyCode::F5},
    {"F6", KeyCode::F6},
    {"F7", KeyCode::F7},
    {"F8", KeyCode::F8},
    {"F9", KeyCode::F9},
    {"F10", KeyCode::F10},
    {"F11", KeyCode::F11},
    {"F12", KeyCode::F12},
    {"", KeyCode::None},
}};

}  // namespace

KeyCode KeyFromDomCode(std::string_view code) {
    // The length is tested first so that code[3] exists. "KeyW" gives 'W' - 'A' = 22, the key 22
    // places after A, which needs the letters to be consecutive in KeyCode; the digits below need
    // the same from Alpha0.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
        return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::A) + (code[3] - 'A'));
    }
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
        return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Alpha0) + (code[5] - '0'));
    }
    for (const NamedKey& named : kNamedKeys) {
        if (!named.code.empty() && named.code == code) {
            return named.key;
        }
    }
    return KeyCode::None;
}

WebInput::WebInput() {
    // A zeroed slot would look as if touch 0 held it, so each slot is marked free explicitly.
    pointers_.fill(kFree);
    // Far more than a frame's worth of events, so steady play never grows it.
    queue_.reserve(256);
}

glm::vec2 WebInput::ToDrawable(glm::vec2 css) const {
    const double sx = static_cast<double>(drawableWidth_) / cssWidth_;
    const double sy = static_cast<double>(drawableHeight_) / cssHeight_;
    // The page's y grows downwards, so it is subtracted from the height before scaling. On an 800
    // by 600 canvas with a 1600 by 1200 drawable, (100, 150) becomes (200, 900).
    return {static_cast<float>(css.x * sx), static_cast<float>((cssHeight_ - css.y) * sy)};
}

// Searches from slot 0 upwards, so asking for kFree returns the lowest free finger id, or
// kNoFinger when the table is full.
int32_t WebInput::FingerOf(int64_t pointer) const {
    const auto found = std::find(pointers_.begin(), pointers_.end(), pointer);
    return found == pointers_.end() ? kNoFinger : static_cast<int32_t>(found - pointers_.begin());
}

void WebInput::Push(Kind kind, int32_t a, int32_t b, glm::vec2 position) {
    queue_.push_back({kind, a, b, position});
}

void WebInput::KeyDown(KeyCode key) {
    if (key != KeyCode::None) {
        Push(Kind::KeyDown, static_cast<int32_t>(key));
    }
}

void WebInput::KeyUp(KeyCode key) {
    if (key != KeyCode::None) {
        Push(Kind::KeyUp, static_cast<int32_t>(key));
    }
}

void WebInput::PointerDown(int64_t pointer, glm::vec2 css) {
    // kFree is refused because it would match an empty slot, and a second press of a pointer that
    // is already down is dropped so that it cannot take two fingers.
    if (pointer == kFree || FingerOf(pointer) != kNoFinger) {
        return;
    }
    const int32_t finger = FingerOf(kFree);
    if (finger == kNoFinger) {
        return;  // more fingers than the game follows
    }
    pointers_[static_cast<size_t>(finger)] = pointer;
    Push(Kind::Down, finger, 0, ToDrawable(css));
}

void WebInput::PointerMove(int64_t pointer, glm::vec2 css) {
    if (const int32_t finger = FingerOf(pointer); pointer != kFree && finger != kNoFinger) {
        Push(Kind::Move, finger, 0, ToDrawable(css));
    }
}

void WebInput::PointerUp(int64_t pointer, glm::vec2 css) {
    if (const int32_t finger = FingerOf(pointer); pointer != kFree && finger != kNoFinger) {
        // The slot is free at once, even before the next Poll. A press in the same frame may reuse
        // the id, and the queue order keeps this Up ahead of that Down.
        pointers_[static_cast<size_t>(finger)] = kFree;
        Push(Kind::Up, finger, 0, ToDrawable(css));
    }
}

void WebInput::PointerCancel(int64_t pointer) {
    if (const int32_t finger = FingerOf(pointer); pointer != kFree && finger != kNoFinger) {
        pointers_[static_cast<size_t>(finger)] = kFree;
        Push(Kind::Cancel, finger);
    }
}

void WebInput::SetFocus(bool focused) {
    if (!focused) {
        // Forgetting the pointers here means that a late move or release from one of them finds no
        // finger and is ignored. No separate Cancel is queued; the Focus event stands for them.
        pointers_.fill(kFree);
    }
    Push(Kind::Focus, focused ? 1 : 0);
}

void WebInput::SetSize(double cssWidth, double cssHeight, int32_t drawableWidth,
                       int32_t drawableHeight) {
    // At least 1 each, so that ToDrawable does not divide by zero while the canvas is collapsed.
    cssWidth_ = std::max(cssWidth, 1.0);
    cssHeight_ = std::max(cssHeight, 1.0);
    drawableWidth_ = std::max(drawableWidth, 1);
    drawableHeight_ = std::max(drawableHeight, 1);
    Push(Kind::Size, drawableWidth_, drawableHeight_);
}

void WebInput::Poll(InputState& state) {
    for (const InputEvent& event : queue_) {
        event.ApplyTo(state);
    }
    // Clearing keeps the vector's capacity, so the room reserved in the constructor serves each
    // frame.
    queue_.clear();
}

}  // namespace platform
