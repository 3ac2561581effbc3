/*
 * Turns touches, pedal presses and keys into flags for the driving code and calls to the menus.
 * Once per frame Step clears the swipe flags, follows the touches to find finished swipes, then
 * passes Escape or the pause key to the MenuManager. The pedal flags come from outside the frame
 * step, through the press and release methods, and last until a release or Reset.
 */
#include "traffic/input_manager.h"

#include <algorithm>

#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "options/player_options.h"
#include "platform/field_reader.h"
#include "platform/time.h"

namespace game {

void InputManager::ReadFields(platform::FieldReader& fields) {
    fields.Read("doubleTouchTimeLimit", doubleTouchTimeLimit);
}

// Compares this press with the previous one before storing its time. With the default limit of
// 0.65, presses at 10.0 and 10.5 make a double touch; each press restarts the window. Releasing
// the pedal clears the hold but leaves the double flag set.
void InputManager::LeftTouchPress() {
    const float now = platform::Time::time();
    if (now - LastLeftTouchTime < doubleTouchTimeLimit) {
        LeftDoubleTouch = true;
    }
    LastLeftTouchTime = now;
    LeftTouch = true;
}

void InputManager::RightTouchPress() {
    const float now = platform::Time::time();
    if (now - LastRightTouchTime < doubleTouchTimeLimit) {
        RightDoubleTouch = true;
    }
    LastRightTouchTime = now;
    RightTouch = true;
}

void InputManager::OnCreated() {
    Instance = this;
    // The hook captures nothing and looks Instance up when it is called, so it does nothing if no
    // manager exists by then.
    GameState::releaseHeldInput = [] {
        if (InputManager* input = Instance.Get()) {
            input->Reset();
        }
    };
}

// Swipes and followed touches are left alone: Step clears the swipe flags itself, and a finger
// still down keeps its starting point.
void InputManager::Reset() {
    LeftTouch = false;
    RightTouch = false;
    LeftDoubleTouch = false;
    RightDoubleTouch = false;
}

void InputManager::OnFrame() {
    Step(platform::Input::State());
}

void InputManager::Step(const platform::InputState& input) {
    // Cleared before the touches are read, so a swipe shows for one step only. Both happen ahead
    // of the menu check, so swipes work without a MenuManager.
    LeftSwipe = false;
    RightSwipe = false;
    FollowTouches(input);
    MenuManager* menus = MenuManager::Instance.Get();
    if (menus == nullptr) {
        return;
    }
    // Escape is tested first: if it is also the bound pause key, one press goes back and does not
    // toggle the pause as well.
    if (input.GetKeyDown(platform::KeyCode::Escape)) {
        menus->Back();
    } else if (PausePressed(input)) {
        menus->TogglePause();
    }
}

bool InputManager::PausePressed(const platform::InputState& input) {
    const PlayerOptions& options = PlayerOptions::Current();
    if (input.GetKeyDown(options.Key(DriveAction::Pause))) {
        return true;
    }
    // P pauses as well while no action holds it: a pad's Start button arrives as P.
    const auto& bound = options.keys;
    return input.GetKeyDown(platform::KeyCode::P) &&
           std::find(bound.begin(), bound.end(), platform::KeyCode::P) == bound.end();
}

void InputManager::FollowTouches(const platform::InputState& input) {
    // Touches beyond the tenth are not followed.
    const int32_t count = std::min(input.touchCount(), kTouchSlots);
    // A swipe must cover more than a ninth of the screen's height, though it is measured sideways.
    // At a height of 1080 that is 120 pixels: from x = 500, ending at 370 is a left swipe, ending
    // at 380 is none.
    const float threshold = static_cast<float>(input.screenHeight() / 9);
    for (int32_t i = 0; i < count; ++i) {
        const platform::Touch& touch = input.GetTouch(i);
        const auto slot = static_cast<size_t>(i);
        // Judged only when the touch ends, by its first and last x; the path between and any
        // vertical travel do not count.
        if (touching[slot] && touch.phase == platform::TouchPhase::Ended) {
            touching[slot] = false;
            const float x = touch.position.x;
            const float x0 = startingTouchPosition[slot].x;
            if (x + threshold < x0) {
                LeftSwipe = true;
            } else if (x - threshold > x0) {
                RightSwipe = true;
            }
        } else if (!touching[slot] && touch.phase == platform::TouchPhase::Began) {
            touching[slot] = true;
            startingTouchPosition[slot] = touch.position;
        }
    }
}

}  // namespace game
