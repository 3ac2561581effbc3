/*
 * Checks InputManager at two levels. The swipe tests add it to a bare scene and step it on an
 * InputState built by hand, so a frame is just BeginFrame, some touches, then Step. The pedal
 * tests run it inside a RunWorld with menus, a clock and a keyboard, and read the pedal flags or
 * the menu stack afterwards. Player options and the build kind are global, so tests that change
 * them put them back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game_flow/run_fixture.h"
#include "menus/in_game_ui.h"
#include "options/player_options.h"
#include "traffic/input_manager.h"

using game::InputManager;
using platform::InputState;

namespace {

// The input holder alone, stepped on a hand-made input state.
class SwipeTest : public testing::Test {
protected:
    // Plays one touch over two frames, down in the first, moved and lifted in the second, so both
    // flags can be read straight after the call. The 30 px of vertical drift must not change the
    // outcome.
    void Swipe(int32_t screenHeight, float fromX, float toX) {
        InputState state;
        state.SetScreenSize(1920, screenHeight);
        state.BeginFrame();
        state.TouchDown(1, {fromX, 500.0f});
        input.Step(state);
        state.BeginFrame();
        state.TouchMove(1, {toX, 530.0f});
        state.TouchUp(1, {toX, 530.0f});
        input.Step(state);
    }

    platform::Scene scene;
    InputManager& input = scene.CreateObject("Input").AddComponent<InputManager>();
};

TEST_F(SwipeTest, ASwipeMustBeLongerThanANinthOfTheScreenHeight) {
    struct Case {
        int32_t height;
        float dx;
        bool left, right;
    };
    // The limit is strict and follows the height, not the 1920 px width: 1080 / 9 = 120, so 121
    // counts and 120 does not, while 1000 / 9 is about 111.1, so 112 counts and 111 does not.
    const Case cases[] = {
        {1080, -121.0f, true, false}, {1080, -120.0f, false, false}, {1080, 121.0f, false, true},
        {1080, 120.0f, false, false}, {1000, -112.0f, true, false},  {1000, -111.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " px high, " << c.dx << " px");
        Swipe(c.height, 900.0f, 900.0f + c.dx);
        EXPECT_EQ(input.LeftSwipe, c.left);
        EXPECT_EQ(input.RightSwipe, c.right);
    }
}

TEST_F(SwipeTest, OnlyWhereTheTouchEndsCountsAndTheFlagLivesOneFrame) {
    InputState state;
    state.SetScreenSize(1920, 1080);
    state.BeginFrame();
    state.TouchDown(4, {600.0f, 100.0f});
    input.Step(state);
    state.BeginFrame();
    // Now 300 px to the right, far over the limit of 120, but the finger is still down. It is
    // lifted 50 px from its start, and that net distance is too short.
    state.TouchMove(4, {900.0f, 100.0f});
    input.Step(state);
    EXPECT_FALSE(input.RightSwipe);
    state.BeginFrame();
    state.TouchUp(4, {650.0f, 100.0f});
    input.Step(state);
    EXPECT_FALSE(input.LeftSwipe || input.RightSwipe);

    Swipe(1080, 900.0f, 500.0f);
    EXPECT_TRUE(input.LeftSwipe);
    // A frame in which no touch ends must clear the flag, so that one swipe is not acted on twice.
    state.BeginFrame();
    input.Step(state);
    EXPECT_FALSE(input.LeftSwipe);
}

TEST_F(SwipeTest, TwoTouchesEndingInOneFrameSetBothFlags) {
    InputState state;
    state.SetScreenSize(1920, 1080);
    state.BeginFrame();
    state.TouchDown(1, {800.0f, 500.0f});
    state.TouchDown(2, {1000.0f, 500.0f});
    input.Step(state);
    state.BeginFrame();
    // No TouchMove comes first, so the lift position alone decides: 500 - 800 = -300 and 1400 -
    // 1000 = 400, both over 120 in size. One touch's result must not wipe out the other's.
    state.TouchUp(1, {500.0f, 500.0f});
    state.TouchUp(2, {1400.0f, 500.0f});
    input.Step(state);
    EXPECT_TRUE(input.LeftSwipe);
    EXPECT_TRUE(input.RightSwipe);
}

TEST_F(SwipeTest, EveryOneOfTenTouchesIsFollowedInItsSlot) {
    InputState state;
    state.SetScreenSize(1920, 1080);
    state.BeginFrame();
    for (int32_t finger = 0; finger < 12; ++finger) {
        state.TouchDown(finger, {100.0f * static_cast<float>(finger), 500.0f});
    }
    input.Step(state);
    EXPECT_EQ(std::count(input.touching.begin(), input.touching.end(), true),
              InputManager::kTouchSlots);
}

class PedalTest : public testing::Test {
protected:
    run_test::RunWorld world;
    InputManager& input = *world.inputManager;
};

TEST_F(PedalTest, ASecondPressWithinTheLimitIsADoublePress) {
    struct Case {
        float gap;
        bool doubled;
    };
    for (const Case c : {Case{0.6f, true}, Case{0.7f, false}}) {
        SCOPED_TRACE(c.gap);
        world.Step(50, 0.02f);  // well past the first 0.65 s
        // The previous case ends with both pedals down, so the holder is cleared before the next
        // first press.
        input.Reset();
        input.LeftTouchPress();
        input.RightTouchPress();
        EXPECT_FALSE(input.LeftDoubleTouch || input.RightDoubleTouch);
        input.LeftTouchRelease();
        input.RightTouchRelease();
        // Adding 0.5 rounds to the nearest whole step, 12 for 0.6 s and 14 for 0.7 s; a bare cast
        // could lose a step to float rounding.
        world.Step(static_cast<int32_t>(c.gap / 0.05f + 0.5f), 0.05f);
        input.LeftTouchPress();
        input.RightTouchPress();
        EXPECT_EQ(input.LeftDoubleTouch, c.doubled);
        EXPECT_EQ(input.RightDoubleTouch, c.doubled);
        EXPECT_TRUE(input.LeftTouch && input.RightTouch);
    }
}

TEST_F(PedalTest, TheFirstPressCountsAsDoubleWhileTheClockIsYoung) {
    // Only 0.2 s pass, less than the double press limit, so the press counts as double although
    // none came before it.
    world.Step(10, 0.02f);
    input.LeftTouchPress();
    EXPECT_TRUE(input.LeftDoubleTouch);
}

TEST_F(PedalTest, HidingTheInRunControlsLetsGoOfBothPedals) {
    world.menus->Play();
    auto* controls = static_cast<game::InGameUI*>(world.Screen(game::MenuType::InGameUI));
    controls->LeftPress();
    controls->RightPress();
    ASSERT_TRUE(input.LeftTouch && input.RightTouch);
    // No release is sent, so the flags can only drop because the controls are hidden.
    world.menus->ShowPauseMenu();
    EXPECT_FALSE(input.LeftTouch);
    EXPECT_FALSE(input.RightTouch);
}

TEST_F(PedalTest, EscapeGoesBackAndThePauseKeyPausesAndResumes) {
    using game::DriveAction;
    using game::MenuType;
    using game::PlayerOptions;
    using platform::KeyCode;
    struct Case {
        const char* name;
        std::vector<MenuType> before;
        KeyCode key;
        std::vector<MenuType> after;
        KeyCode pauseKey = KeyCode::P;
        KeyCode laneLeftKey = KeyCode::A;
    };
    const MenuType M = MenuType::MainMenu, G = MenuType::InGameUI, P = MenuType::PauseMenu,
                   C = MenuType::ConfirmExitMenu, Set = MenuType::SettingsMenu;
    // The last rows bind pause to Q. P then still pauses as long as no driving action owns it;
    // once lane left is on P, the press belongs to driving.
    const Case cases[] = {
        {"escape on a menu goes back", {M, Set}, KeyCode::Escape, {M}},
        {"P on a menu does nothing", {M, Set}, KeyCode::P, {M, Set}},
        {"escape in a run pauses", {M, G}, KeyCode::Escape, {M, G, P}},
        {"P in a run pauses", {M, G}, KeyCode::P, {M, G, P}},
        {"P on the pause resumes", {M, G, P}, KeyCode::P, {M, G}},
        {"escape on the pause asks to leave the run", {M, G, P}, KeyCode::Escape, {M, G, P, C}},
        {"P on the question does nothing", {M, G, P, C}, KeyCode::P, {M, G, P, C}},
        {"a bound pause key pauses", {M, G}, KeyCode::Q, {M, G, P}, KeyCode::Q},
        {"a bound pause key resumes", {M, G, P}, KeyCode::Q, {M, G}, KeyCode::Q},
        {"P, bound to nothing, still pauses (a pad's Start)", {M, G}, KeyCode::P, {M, G, P},
         KeyCode::Q},
        {"P bound to driving does not pause", {M, G}, KeyCode::P, {M, G}, KeyCode::Q,
         KeyCode::P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerOptions::Reset();
        PlayerOptions::Current().keys[static_cast<size_t>(DriveAction::Pause)] = c.pauseKey;
        PlayerOptions::Current().keys[static_cast<size_t>(DriveAction::LaneLeft)] = c.laneLeftKey;
        // The cases share one world, so each starts by dropping back to the main menu. That is why
        // M has no branch in the loop below.
        world.menus->LeaveRun();
        for (const MenuType type : c.before) {
            if (type == G) {
                world.menus->Play();
            } else if (type == P) {
                world.menus->ShowPauseMenu();
            } else if (type == C) {
                world.menus->ShowConfirmExitRunMenu();
            } else if (type != M) {
                world.menus->ShowMenu(type);
            }
        }
        world.input.KeyPress(world.input.frame(), c.key);
        world.Step();
        EXPECT_EQ(world.menus->menuQueue, c.after);
    }
    PlayerOptions::Reset();
}

TEST(InGameUIPedals, AreHiddenOnTheDesktopAndShownOnThePhone) {
    for (const auto kind : {platform::BuildKind::Desktop, platform::BuildKind::Phone}) {
        run_test::RunWorld world;
        // The kind is set after the world is built, so Init is called again to make the controls
        // follow it.
        platform::Application::SetBuildKind(kind);
        auto* controls = static_cast<game::InGameUI*>(world.Screen(game::MenuType::InGameUI));
        controls->Init();
        EXPECT_EQ(controls->LeftPedal->activeSelf(), kind == platform::BuildKind::Phone);
        EXPECT_EQ(controls->RightPedal->activeSelf(), kind == platform::BuildKind::Phone);
        controls->disableUIOnWindows = false;
        controls->Init();
        EXPECT_TRUE(controls->LeftPedal->activeSelf());
    }
    platform::Application::Reset();
}

}  // namespace
