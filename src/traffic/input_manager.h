#pragma once

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/component.h"
#include "platform/input.h"
#include "platform/ref.h"

namespace game {

// The player's touch input: the pedals' hold and double-press flags, horizontal swipes
// anywhere on the screen, the back action on Escape (the phone's back button), and the bound
// pause key (P unless the player chose another), which pauses a run and resumes it.
class InputManager : public platform::Component {
public:
    static constexpr int32_t kTouchSlots = 10;

    // The last one created; never cleared.
    static inline platform::Ref<InputManager> Instance;

    float doubleTouchTimeLimit = 0.65f;  // seconds
    float LastLeftTouchTime = 0.0f;      // game-clock time of the last left pedal press
    float LastRightTouchTime = 0.0f;
    bool LeftTouch = false;   // brake pedal held
    bool RightTouch = false;  // boost pedal held
    bool LeftDoubleTouch = false;
    bool RightDoubleTouch = false;
    bool LeftSwipe = false;  // a swipe to the left ended in this frame
    bool RightSwipe = false;
    // Per slot of the platform's list of current touches, not per finger.
    std::array<bool, kTouchSlots> touching{};
    std::array<glm::vec2, kTouchSlots> startingTouchPosition{};  // screen pixels

    void LeftTouchPress();
    void RightTouchPress();
    void LeftTouchRelease() { LeftTouch = false; }
    void RightTouchRelease() { RightTouch = false; }
    void Reset();

    // One frame's step; the engine calls it through OnFrame, tests may call it directly.
    void Step(const platform::InputState& input);

    void ReadFields(platform::FieldReader& fields) override;

    // The pause key went down in this frame.
    static bool PausePressed(const platform::InputState& input);

protected:
    // Also hands the run the way to release the pedals when a new one starts.
    void OnCreated() override;
    void OnFrame() override;

private:
    void FollowTouches(const platform::InputState& input);
};

}  // namespace game
