/*
 * Feeds hand-made SDL events to SdlInput and checks the touches, keys and focus that appear in
 * InputState. Small builders fill in the event structures, and the SdlEvents fixture plays them
 * one frame at a time: BeginFrame first, then the events, then the checks. That order matters
 * because phases such as Began and answers such as GetKeyDown hold for a single frame. The tests
 * cover fingers, the mouse acting as a finger, the keyboard, window changes and a game controller
 * mapped onto keys, along with what must be let go when focus or the controller is lost.
 */
#include "platform/backends/sdl_input.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <utility>

namespace platform {
namespace {

// Finger positions are fractions of the window from 0 to 1, counted from the top left, as SDL
// gives them. The default device is an ordinary touch device; passing SDL_MOUSE_TOUCHID makes a
// finger that SDL derived from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Positions are whole window points from the top left. A which of SDL_TOUCH_MOUSEID marks a click
// that SDL derived from a finger.
SDL_Event MouseButton(Uint32 type, Sint32 x, Sint32 y, Uint8 button = SDL_BUTTON_LEFT,
                      Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotion(Sint32 x, Sint32 y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// A non-zero repeat is what SDL sends while a key is held down, as opposed to the first press.
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    return event;
}

// The two numbers are the new size in window units for a size change; the focus events leave them
// at zero.
SDL_Event Window(Uint8 what, Sint32 width = 0, Sint32 height = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = width;
    event.window.data2 = height;
    return event;
}

// A stick axis runs from -32768 to 32767 with 0 in the middle, a trigger from 0 to 32767.
SDL_Event PadAxis(Uint8 axis, Sint16 value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = axis;
    event.caxis.value = value;
    return event;
}

SDL_Event PadButton(Uint8 button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.type = event.type;
    event.cbutton.button = button;
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// A high-DPI window: 400 x 300 window units drawn on 800 x 600 pixels.
class SdlEvents : public testing::Test {
protected:
    // The ratio of 2 set here is behind the expected positions in the tests below.
    void SetUp() override { input_.SetWindowSize(400, 300, 800, 600, state_); }
    // Plays one frame. State is left as the game would see it during that frame, so checks belong
    // right after the call, and an empty list simply lets a frame pass.
    void Frame(std::initializer_list<SDL_Event> events) {
        state_.BeginFrame();
        for (const SDL_Event& event : events) {
            input_.HandleEvent(event, state_);
        }
    }
    SdlInput input_;
    InputState state_;
};

TEST_F(SdlEvents, FingersBecomeTouchesInDrawablePixelsWithYUp) {
    EXPECT_EQ(state_.screenWidth(), 800);
    EXPECT_EQ(state_.screenHeight(), 600);

    // x is 0.25 * 800 = 200, and y is flipped: (1 - 0.25) * 600 = 450.
    Frame({Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.25f)});
    ASSERT_EQ(state_.touchCount(), 1);
    EXPECT_EQ(state_.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(state_.GetTouch(0).fingerId, 0);
    EXPECT_EQ(state_.GetTouch(0).position, glm::vec2(200, 450));

    Frame({});
    EXPECT_EQ(state_.GetTouch(0).phase, TouchPhase::Stationary);

    Frame({Finger(SDL_FINGERMOTION, 1001, 0.5f, 0.25f)});
    EXPECT_EQ(state_.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(state_.GetTouch(0).deltaPosition, glm::vec2(200, 0));

    // The finger lifts at a new height with no motion event before it, so the release has to bring
    // its own position along.
    Frame({Finger(SDL_FINGERUP, 1001, 0.5f, 0.5f)});
    EXPECT_EQ(state_.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(state_.GetTouch(0).position, glm::vec2(400, 300));

    // An ended touch can be read for one frame and is gone in the next.
    Frame({});
    EXPECT_EQ(state_.touchCount(), 0);
}

TEST_F(SdlEvents, FingersGetTheLowestFreeIds) {
    // SDL finger ids are 64 bits wide; the second one here would be lost if it were cut to 32.
    Frame({Finger(SDL_FINGERDOWN, 555, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, 1LL << 40, 0.2f, 0.2f)});
    ASSERT_EQ(state_.touchCount(), 2);
    EXPECT_EQ(state_.GetTouch(0).fingerId, 0);
    EXPECT_EQ(state_.GetTouch(1).fingerId, 1);
    Frame({Finger(SDL_FINGERUP, 555, 0.1f, 0.1f)});
    Frame({Finger(SDL_FINGERDOWN, 777, 0.3f, 0.3f)});
    ASSERT_EQ(state_.touchCount(), 2);
    // The index in the list and the finger id are different things. The older finger has moved up
    // to index 0 and keeps id 1, while the new one is listed after it with the id 0 that the
    // lifted finger freed.
    EXPECT_EQ(state_.GetTouch(1).fingerId, 0);
    EXPECT_EQ(state_.GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(SdlEvents, MouseFromTouchAndTouchFromMouseDoNotCountTwice) {
    // SDL may report one press twice, as a finger and as a mouse click derived from it. The
    // derived one is told by its device id and dropped.
    Frame({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
           MouseButton(SDL_MOUSEBUTTONDOWN, 200, 150, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
           MouseMotion(210, 150, SDL_TOUCH_MOUSEID)});
    EXPECT_EQ(state_.touchCount(), 1);
    Frame({MouseButton(SDL_MOUSEBUTTONUP, 200, 150, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
    // Had the derived release been taken for a real one, the finger still on the glass would have
    // ended here.
    EXPECT_EQ(state_.GetTouch(0).phase, TouchPhase::Stationary);

    // The opposite case: a real mouse click with a finger derived from it. The two touches counted
    // are the finger that has just lifted and the mouse.
    Frame({Finger(SDL_FINGERUP, 1, 0.5f, 0.5f), MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10),
           Finger(SDL_FINGERDOWN, 0, 0.03f, 0.03f, SDL_MOUSE_TOUCHID)});
    ASSERT_EQ(state_.touchCount(), 2);
    EXPECT_EQ(state_.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(state_.GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(SdlEvents, LeftMouseButtonIsOneTouchScaledToDrawablePixels) {
    // Neither moving without a button nor the right button makes a touch.
    Frame({MouseMotion(5, 5), MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT)});
    EXPECT_EQ(state_.touchCount(), 0);

    Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20)});
    ASSERT_EQ(state_.touchCount(), 1);
    // The middle of the window point is scaled, not its corner: (10 + 0.5) * 2 = 21 across, and
    // 600 - (20 + 0.5) * 2 = 559 up.
    EXPECT_EQ(state_.GetTouch(0).position, glm::vec2(21, 559));

    Frame({MouseMotion(60, 20)});
    EXPECT_EQ(state_.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(state_.GetTouch(0).deltaPosition, glm::vec2(100, 0));

    // The motion arrives after the release in the same frame and must not turn Ended back into
    // Moved.
    Frame({MouseButton(SDL_MOUSEBUTTONUP, 60, 20), MouseMotion(80, 20)});
    EXPECT_EQ(state_.GetTouch(0).phase, TouchPhase::Ended);
    Frame({MouseMotion(90, 20)});
    EXPECT_EQ(state_.touchCount(), 0);
}

TEST(SdlInput, MouseIsIgnoredWhenNotActingAsATouch) {
    // The constructor's argument decides whether the left button acts as a touch.
    SdlInput input(false);
    InputState state;
    input.SetWindowSize(100, 100, 100, 100, state);
    input.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), state);
    EXPECT_EQ(state.touchCount(), 0);
}

TEST_F(SdlEvents, KeyRepeatsAreNotPressesAgain) {
    Frame({Key(SDL_KEYDOWN, SDLK_r)});
    EXPECT_TRUE(state_.GetKeyDown(KeyCode::R));
    // The repeat leaves R held without counting as a new press, and does not hide the first press
    // of T in the same frame.
    Frame({Key(SDL_KEYDOWN, SDLK_r, 1), Key(SDL_KEYDOWN, SDLK_t)});
    EXPECT_TRUE(state_.GetKey(KeyCode::R));
    EXPECT_FALSE(state_.GetKeyDown(KeyCode::R));
    EXPECT_TRUE(state_.GetKeyDown(KeyCode::T));
    Frame({Key(SDL_KEYUP, SDLK_r)});
    EXPECT_TRUE(state_.GetKeyUp(KeyCode::R));
    EXPECT_FALSE(state_.GetKey(KeyCode::R));
}

TEST_F(SdlEvents, FocusLossCancelsTouchesAndIgnoresTheirLateEvents) {
    // Three things are held when focus goes: a finger, the mouse button and a key. None of them
    // gets a release event afterwards.
    Frame({Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f), MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1),
           Key(SDL_KEYDOWN, SDLK_LEFT)});
    Frame({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_FALSE(state_.focused());
    EXPECT_TRUE(state_.focusChanged());
    // Canceled touches stay readable for this frame, so the game can tell them from touches that
    // ended normally.
    EXPECT_EQ(state_.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(state_.GetTouch(1).phase, TouchPhase::Canceled);
    EXPECT_FALSE(state_.GetKey(KeyCode::LeftArrow));

    // Motion from the finger and mouse held before the loss must not bring their touches back; a
    // new press is needed.
    Frame({Window(SDL_WINDOWEVENT_FOCUS_GAINED), Finger(SDL_FINGERMOTION, 9, 0.6f, 0.5f),
           MouseMotion(5, 5)});
    EXPECT_TRUE(state_.focused());
    EXPECT_EQ(state_.touchCount(), 0);

    Frame({Finger(SDL_FINGERDOWN, 9, 0.6f, 0.5f)});
    ASSERT_EQ(state_.touchCount(), 1);
    // Getting id 0 shows that canceling also gave the ids back.
    EXPECT_EQ(state_.GetTouch(0).fingerId, 0);
}

TEST_F(SdlEvents, WindowResizeKeepsThePixelRatioUntilTheDrawableSizeIsKnown) {
    // SDL's event gives the new size in window units only, so the last known ratio of 2 fills in:
    // 500 x 250 becomes 1000 x 500.
    Frame({Window(SDL_WINDOWEVENT_SIZE_CHANGED, 500, 250)});
    EXPECT_EQ(state_.screenWidth(), 1000);
    EXPECT_EQ(state_.screenHeight(), 500);
    input_.SetWindowSize(500, 250, 750, 375, state_);
    Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50)});
    // The ratio is now 750 / 500 = 1.5, so x is 100.5 * 1.5 = 150.75 and the distance from the top
    // 50.5 * 1.5 = 75.75. Both are exact in a float, which allows the plain comparison.
    EXPECT_EQ(state_.GetTouch(0).position, glm::vec2(150.75f, 375 - 75.75f));
}

TEST(SdlInput, TranslatesTheKeysTheGameUses) {
    // Several SDL keys may share one game key: the system back key acts as Escape and the keypad's
    // Enter as Return. A key without a meaning here, such as Caps Lock, gives None.
    const std::pair<SDL_Keycode, KeyCode> keys[] = {
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_F12, KeyCode::F12},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_CAPSLOCK, KeyCode::None},
    };
    for (const auto& [sdl, key] : keys) {
        EXPECT_EQ(SdlInput::TranslateKey(sdl), key) << SDL_GetKeyName(sdl);
    }
}

TEST_F(SdlEvents, ControllerDrivesTheKeysTheCarAndScreensRead) {
    struct Case {
        const char* name;
        SDL_Event press;
        SDL_Event release;
        KeyCode key;
    };
    // An axis has no release event, so going back to 0 stands for letting go.
    const Case cases[] = {
        {"stick left", PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -30000),
         PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), KeyCode::LeftArrow},
        {"stick right", PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 30000),
         PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), KeyCode::RightArrow},
        {"d-pad left", PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true),
         PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), KeyCode::LeftArrow},
        {"d-pad right", PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true),
         PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), KeyCode::RightArrow},
        {"left trigger brakes", PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767),
         PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0), KeyCode::DownArrow},
        {"right trigger boosts", PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767),
         PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), KeyCode::UpArrow},
        {"start pauses", PadButton(SDL_CONTROLLER_BUTTON_START, true),
         PadButton(SDL_CONTROLLER_BUTTON_START, false), KeyCode::P},
        {"B goes back", PadButton(SDL_CONTROLLER_BUTTON_B, true),
         PadButton(SDL_CONTROLLER_BUTTON_B, false), KeyCode::Escape},
    };
    // The cases share one state, and some share a key. Each must end with its key up, or the next
    // press of that key would not count as new.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame({c.press});
        EXPECT_TRUE(state_.GetKeyDown(c.key));
        EXPECT_TRUE(state_.GetKey(c.key));
        Frame({});
        EXPECT_TRUE(state_.GetKey(c.key));
        EXPECT_FALSE(state_.GetKeyDown(c.key)) << "held is not pressed again";
        Frame({c.release});
        EXPECT_FALSE(state_.GetKey(c.key));
        EXPECT_TRUE(state_.GetKeyUp(c.key));
    }
}

// The stick presses its key at kAxisPress and lets go only once it falls to kAxisRelease. Between
// the two the key stays as it was, which keeps a trembling stick from pressing again and again.
TEST_F(SdlEvents, AStickNearItsThresholdChangesLaneOnce) {
    const Sint16 press = SdlInput::kAxisPress;
    const Sint16 between = (SdlInput::kAxisPress + SdlInput::kAxisRelease) / 2;
    int32_t presses = 0;
    // A shaky thumb wandering around the press threshold.
    for (Sint16 value : {Sint16(press - 1), press, between, Sint16(press + 5), between, press}) {
        Frame({PadAxis(SDL_CONTROLLER_AXIS_LEFTX, value)});
        presses += state_.GetKeyDown(KeyCode::RightArrow) ? 1 : 0;
    }
    EXPECT_EQ(presses, 1);
    Frame({PadAxis(SDL_CONTROLLER_AXIS_LEFTX, SdlInput::kAxisRelease)});
    EXPECT_FALSE(state_.GetKey(KeyCode::RightArrow));
    // Exactly kAxisPress is enough to press, just as exactly kAxisRelease was enough to let go.
    Frame({PadAxis(SDL_CONTROLLER_AXIS_LEFTX, press)});
    EXPECT_TRUE(state_.GetKeyDown(KeyCode::RightArrow)) << "a second push is a second lane";
}

TEST_F(SdlEvents, StickAndDpadOnOneKeyReleaseItOnlyWhenBothLetGo) {
    Frame({PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -30000),
           PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)});
    Frame({PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0)});
    // A key is held for as long as one of its sources holds it, so the stick alone going back must
    // not release it.
    EXPECT_TRUE(state_.GetKey(KeyCode::LeftArrow));
    Frame({PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false)});
    EXPECT_FALSE(state_.GetKey(KeyCode::LeftArrow));
    EXPECT_TRUE(state_.GetKeyUp(KeyCode::LeftArrow));
}

TEST_F(SdlEvents, AnUnpluggedControllerLetsGoOfEverythingItHeld) {
    Frame({PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767),
           PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)});
    // Losing the controller is told by a call to ReleasePad, not by an event, so the frame is
    // begun by hand instead of through Frame.
    state_.BeginFrame();
    input_.ReleasePad(state_);
    EXPECT_FALSE(state_.GetKey(KeyCode::DownArrow)) << "a brake stuck on";
    EXPECT_FALSE(state_.GetKey(KeyCode::RightArrow));
    // Plugged back in with the trigger still pulled: it brakes again.
    Frame({PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)});
    // ReleasePad has to forget the axis as well as release the key. If the trigger were still
    // remembered as pulled, this would look like no change and press nothing.
    EXPECT_TRUE(state_.GetKeyDown(KeyCode::DownArrow));
}

TEST_F(SdlEvents, TheBackgroundEventActsAsAFocusLoss) {
    Frame({PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767)});
    // Sent where the system puts apps in the background, with no window event needed to release
    // what is held.
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    Frame({background});
    EXPECT_TRUE(state_.focusLost());
    EXPECT_FALSE(state_.GetKey(KeyCode::UpArrow));
    SDL_Event foreground{};
    foreground.type = SDL_APP_DIDENTERFOREGROUND;
    Frame({foreground});
    EXPECT_TRUE(state_.focused());
    // focusLost answers for the frame of the loss and is false again once the app is back.
    EXPECT_FALSE(state_.focusLost());
    Frame({PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767)});
    EXPECT_TRUE(state_.GetKeyDown(KeyCode::UpArrow)) << "the trigger counts again once back";
}

}  // namespace
}  // namespace platform
