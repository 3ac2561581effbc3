/*
 * Feeds hand-made events through SDL's queue into the event loop and checks what InputState,
 * Application and the window hold afterwards. One fixture starts only SDL's event subsystem and
 * states a window size by hand; the other creates a hidden window on the offscreen driver, for
 * fullscreen toggles and resizes. The usual path is push, then Frame, which calls BeginFrame
 * before Poll, then read the state. The queue and Application are shared by the whole process, so
 * leftovers would leak from one test into the next. The remaining tests cover the choice of a
 * video driver from environment values and a virtual pad that comes and goes.
 */
#include "platform/backends/sdl_window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/application.h"

namespace platform {
namespace {

// The event loop pumps SDL's real queue: events pushed into it arrive exactly as the window
// system's would, without needing a display.
class SdlEventLoopTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Starting the subsystem can itself queue events, and the first Poll would take them for
        // the test's own.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Application::Reset();
        // This loop has no window to ask, so the size is given: 400x300 window units over 800x600
        // drawable pixels. The two differ by a factor of 2 so that a test notices when one is used
        // for the other.
        loop.input().SetWindowSize(400, 300, 800, 600, state);
    }
    void TearDown() override {
        // The flush has to come before the quit, while the queue still exists.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        Application::Reset();
    }
    // The event starts zeroed, so whatever fill leaves alone is 0. A failed ASSERT here leaves
    // only this helper, and the test carries on.
    void Push(Uint32 type, const auto& fill) {
        SDL_Event event{};
        event.type = type;
        fill(event);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // The touch and finger ids are the same on each call, which makes down, motion and up one
    // finger. SDL gives x and y as fractions of the window, from 0 to 1, with y growing downwards.
    void Finger(Uint32 type, float x, float y) {
        Push(type, [&](SDL_Event& e) {
            e.tfinger.type = type;
            e.tfinger.touchId = 3;
            e.tfinger.fingerId = 11;
            e.tfinger.x = x;
            e.tfinger.y = y;
        });
    }
    // BeginFrame has to run first: it starts the new frame that the polled events then belong to.
    // Calling Frame with nothing pushed is how tests let a touch age by one frame.
    void Frame() {
        state.BeginFrame();
        loop.Poll(state);
    }

    SdlEventLoop loop;
    InputState state;
};

TEST_F(SdlEventLoopTest, FingerEventsFromTheQueueBecomeOneTouchThroughItsPhases) {
    Finger(SDL_FINGERDOWN, 0.25f, 0.5f);
    // SDL also synthesises a mouse press from the finger; it must not become a second touch.
    Push(SDL_MOUSEBUTTONDOWN, [](SDL_Event& e) {
        // This id is SDL's mark for a mouse event made from a touch. The position is the finger's
        // own in window units, 0.25 * 400 = 100 and 0.5 * 300 = 150, so only the id tells the two
        // apart.
        e.button.which = SDL_TOUCH_MOUSEID;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 100;
        e.button.y = 150;
    });
    Frame();
    ASSERT_EQ(state.touchCount(), 1);
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Began);
    // x is 0.25 * 800 = 200. y is flipped to grow upwards: (1 - 0.5) * 600 = 300.
    EXPECT_EQ(state.GetTouch(0).position, glm::vec2(200.0f, 300.0f));

    Frame();
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Stationary);

    Finger(SDL_FINGERMOTION, 0.5f, 0.25f);
    Frame();
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Moved);
    // Here the flip shows: x is 0.5 * 800 = 400 and y is (1 - 0.25) * 600 = 450, where an
    // unflipped y would give 150.
    EXPECT_EQ(state.GetTouch(0).position, glm::vec2(400.0f, 450.0f));

    Finger(SDL_FINGERUP, 0.5f, 0.25f);
    Push(SDL_MOUSEBUTTONUP, [](SDL_Event& e) {
        e.button.which = SDL_TOUCH_MOUSEID;
        e.button.button = SDL_BUTTON_LEFT;
    });
    Frame();
    // A lifted finger is still counted for the frame in which it ends, so the game can see the
    // Ended phase; the next frame drops it.
    ASSERT_EQ(state.touchCount(), 1);
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(state.touchCount(), 0);
}

TEST_F(SdlEventLoopTest, LeftMouseButtonDrivesOneTouchOnTheDesktop) {
    Push(SDL_MOUSEBUTTONDOWN, [](SDL_Event& e) {
        // The which field stays 0, not SDL_TOUCH_MOUSEID, so this counts as a real mouse.
        e.button.button = SDL_BUTTON_LEFT;
        // At 2 pixels per unit, x becomes (10 + 0.5) * 2 = 21 and y becomes 600 - (20 + 0.5) * 2 =
        // 559.
        e.button.x = 10;
        e.button.y = 20;
    });
    Frame();
    ASSERT_EQ(state.touchCount(), 1);
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Began);
    // Window units to drawable pixels, at the centre of the pressed window pixel, y up.
    EXPECT_EQ(state.GetTouch(0).position, glm::vec2(21.0f, 559.0f));
}

TEST_F(SdlEventLoopTest, EscapeReachesTheGameAsAKey_TheCloseButtonAsAQuitRequest) {
    Push(SDL_KEYDOWN, [](SDL_Event& e) { e.key.keysym.sym = SDLK_ESCAPE; });
    Frame();
    EXPECT_TRUE(state.GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Application::quitRequested()) << "Escape is the game's back action to handle";

    // The event type says it all, so there is nothing to fill in.
    Push(SDL_QUIT, [](SDL_Event&) {});
    Frame();
    EXPECT_TRUE(loop.closeRequested());
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(SdlEventLoopTest, LosingFocusIsReportedAndCancelsTheTouches) {
    // The finger has to be down a frame earlier, or the loss of focus would have no touch to
    // cancel.
    Finger(SDL_FINGERDOWN, 0.5f, 0.5f);
    Frame();
    Push(SDL_WINDOWEVENT, [](SDL_Event& e) { e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; });
    Frame();
    EXPECT_FALSE(state.focused());
    EXPECT_TRUE(state.focusChanged());
    // The cancelled touch stays in the list for this frame, so the game learns that it was cut
    // short and not lifted.
    ASSERT_EQ(state.touchCount(), 1);
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(SdlEventLoopTest, AnUnpluggedControllerLetsGoOfTheKeysItHeld) {
    Push(SDL_CONTROLLERAXISMOTION, [](SDL_Event& e) {
        e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
        // This is the top of SDL's axis range, a fully pulled trigger, which the state reports as
        // the down arrow being held.
        e.caxis.value = 32767;
    });
    Frame();
    ASSERT_TRUE(state.GetKey(KeyCode::DownArrow));
    // No controller was opened, so this id matches none, and the held key must be released all the
    // same.
    Push(SDL_CONTROLLERDEVICEREMOVED, [](SDL_Event& e) { e.cdevice.which = 42; });
    Frame();
    EXPECT_FALSE(state.GetKey(KeyCode::DownArrow));
    EXPECT_EQ(loop.controllersOpen(), 0);
    // A device SDL does not know as a controller is not opened.
    Push(SDL_CONTROLLERDEVICEADDED, [](SDL_Event& e) { e.cdevice.which = 99; });
    Frame();
    EXPECT_EQ(loop.controllersOpen(), 0);
}

// A real window on SDL's offscreen driver: the toggles and a resize reach the window and the
// input state's screen size, and the game never sees the toggle keys.
class OffscreenWindow : public testing::Test {
protected:
    void SetUp() override {
        // SDL picks its driver while the video subsystem starts, so the hint must be set before
        // that.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 640, 360, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        loop = std::make_unique<SdlEventLoop>(window);
        // The first poll brings the window's size into the state before a test body runs.
        Frame();
    }
    void TearDown() override {
        // The loop was built on the raw window pointer, so it goes before the window is destroyed.
        loop.reset();
        // TearDown runs even when SetUp stopped at an ASSERT, so there may be no window.
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    }
    void Frame() {
        state.BeginFrame();
        loop->Poll(state);
    }
    void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // SDL's desktop fullscreen flag contains this bit too, so either kind of fullscreen counts.
    bool Fullscreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

    SDL_Window* window = nullptr;
    std::unique_ptr<SdlEventLoop> loop;
    InputState state;
};

TEST_F(OffscreenWindow, F11AndAltEnterToggleFullscreenAndAreNotGameKeys) {
    EXPECT_EQ(state.screenWidth(), 640);
    PushKey(SDLK_F11);
    Frame();
    EXPECT_TRUE(Fullscreen());
    EXPECT_FALSE(state.GetKeyDown(KeyCode::F11));
    PushKey(SDLK_RETURN, KMOD_LALT);
    Frame();
    EXPECT_FALSE(Fullscreen());
    EXPECT_FALSE(state.GetKeyDown(KeyCode::Return));
    PushKey(SDLK_RETURN);
    Frame();
    EXPECT_FALSE(Fullscreen()) << "Enter alone is the game's";
    EXPECT_TRUE(state.GetKeyDown(KeyCode::Return));
    // Many toggles in a row, as an impatient player does, leave a working window.
    for (int32_t i = 0; i < 10; ++i) {
        PushKey(SDLK_F11);
        Frame();
    }
    // Ten toggles are an even number, so the window ends as it began, not fullscreen.
    EXPECT_FALSE(Fullscreen());
    EXPECT_GT(state.screenWidth(), 0);
    EXPECT_GT(state.screenHeight(), 0);
}

TEST_F(OffscreenWindow, AResizeReachesTheScreenSize) {
    // The sizes go up, down to a single pixel and up again. Here a window unit is one pixel, so
    // the drawable width equals the window's.
    for (const auto& [width, height] : {std::pair{800, 450}, std::pair{1, 1}, std::pair{1920, 1080}}) {
        SDL_SetWindowSize(window, width, height);
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        // Pushed by hand, the event reaches the loop whether or not the driver sends one of its
        // own.
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        event.window.data1 = width;
        event.window.data2 = height;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        Frame();
        EXPECT_EQ(state.screenWidth(), width);
        EXPECT_EQ(state.screenHeight(), height);
        EXPECT_EQ(loop->drawableWidth(), width);
    }
}

// The splash and the game each run an engine of their own on the one window: the second
// engine's state must start at the window's size, not wait for a resize that may never come,
// and a resize seen by one state reaches any state polled later.
TEST_F(OffscreenWindow, EveryStatePolledStartsAtTheWindowSize) {
    InputState splash;
    splash.BeginFrame();
    loop->Poll(splash);
    EXPECT_EQ(splash.screenWidth(), 640);
    EXPECT_EQ(splash.screenHeight(), 360);

    const struct {
        int32_t width, height;
    } sizes[] = {{640, 360}, {1024, 768}, {300, 200}};
    for (const auto& size : sizes) {
        // The first size is the window's own, so that round has no resize and a new state must
        // still get 640x360.
        if (size.width != 640) {
            SDL_SetWindowSize(window, size.width, size.height);
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
            event.window.data1 = size.width;
            event.window.data2 = size.height;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
            // The fixture's state uses up the resize event here. The new state below polls after
            // it and must get the size from what the loop knows.
            Frame();
        }
        InputState game;
        game.BeginFrame();
        loop->Poll(game);
        EXPECT_EQ(game.screenWidth(), size.width) << size.width << "x" << size.height;
        EXPECT_EQ(game.screenHeight(), size.height) << size.width << "x" << size.height;
    }
}

}  // namespace
}  // namespace platform

namespace {

// A driver named in the first column wins even when offscreen is not allowed. Otherwise the
// displays decide, with wayland ahead of x11 when both exist, and offscreen is used only when
// neither does and it is allowed.
TEST(ChooseVideoDriver, OffscreenOnlyWhenAskedOrAllowed_NoDisplayIsAReason) {
    const struct {
        const char* sdlVideoDriver;
        const char* display;
        const char* wayland;
        bool offscreenAllowed;
        const char* hint;
        bool noDisplay;
    } cases[] = {
        {"offscreen", nullptr, nullptr, false, "", false},  // asked for by name
        {"x11", ":0", nullptr, false, "", false},
        {nullptr, ":0", nullptr, false, "x11", false},
        {nullptr, ":0", nullptr, true, "x11", false},  // a real display is used when there is one
        {nullptr, nullptr, "wayland-0", false, "wayland", false},
        {nullptr, ":0", "wayland-0", false, "wayland,x11", false},
        {nullptr, nullptr, nullptr, true, "offscreen", false},  // screenshots and benchmarks
        {nullptr, nullptr, nullptr, false, "", true},
        {"", "", "", false, "", true},  // set but empty counts as unset
    };
    for (const auto& c : cases) {
        const platform::VideoDriverChoice choice =
            platform::ChooseVideoDriver(c.sdlVideoDriver, c.display, c.wayland, c.offscreenAllowed);
        // Building a std::string from a null pointer is undefined, so unset values print as a
        // dash: the row with only an X display reads "-/:0/-/not allowed".
        const std::string where = std::string(c.sdlVideoDriver ? c.sdlVideoDriver : "-") + "/" +
                                  (c.display ? c.display : "-") + "/" +
                                  (c.wayland ? c.wayland : "-") + "/" +
                                  (c.offscreenAllowed ? "allowed" : "not allowed");
        EXPECT_EQ(choice.hint, c.hint) << where;
        EXPECT_EQ(!choice.problem.empty(), c.noDisplay) << where;
    }
    const platform::VideoDriverChoice none =
        platform::ChooseVideoDriver(nullptr, nullptr, nullptr, false);
    // The message must contain the exact setting that lets a player without a display start
    // anyway.
    EXPECT_NE(none.problem.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << none.problem;
}

}  // namespace

namespace {

// A pad SDL makes itself (a virtual game controller): plugged in, the loop opens it and every
// state it polls says a pad is there; unplugged, that ends.
TEST(SdlEventLoopPads, TheStateSaysWhetherAPadIsConnected) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    platform::InputState state;
    {
        // The inner block destroys the loop, and with it any hold on the pad, before the
        // subsystems are shut down below.
        platform::SdlEventLoop loop;
        loop.Poll(state);
        EXPECT_FALSE(state.padConnected());
        // The pad has 6 axes, 15 buttons and no hats. The result is a device index, negative on
        // failure, which the detach call takes back.
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        // The news of the pad arrives through the queue, perhaps not at the first poll. Five tries
        // bound the wait, so a pad that is never opened fails the check below instead of hanging
        // the test.
        for (int i = 0; i < 5 && loop.controllersOpen() == 0; ++i) {
            state.BeginFrame();
            loop.Poll(state);
        }
        EXPECT_EQ(loop.controllersOpen(), 1);
        EXPECT_TRUE(state.padConnected());
        ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
        for (int i = 0; i < 5 && loop.controllersOpen() > 0; ++i) {
            state.BeginFrame();
            loop.Poll(state);
        }
        EXPECT_FALSE(state.padConnected());
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

}  // namespace
