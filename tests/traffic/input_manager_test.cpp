/*
 * Checks how raw touches and pedal presses become the flags the game reads. The swipe tests step a
 * lone InputManager on an InputState they fill themselves, where each frame must be opened with
 * BeginFrame() before its touches are added and the manager is stepped. The pedal tests use a
 * whole run world, because double presses depend on the game clock and releases can come from the
 * menus. Swipe flags last one frame, while pedal flags hold until a release or until the controls
 * are hidden.
 */
#include <gtest/gtest.h>

#include "game_flow/run_fixture.h"
#include "menus/in_game_ui.h"
#include "traffic/input_manager.h"

using game::InputManager;
using platform::InputState;

namespace {

// The input holder alone, stepped on a hand-made input state.
class SwipeTest : public testing::Test {
protected:
    // Performs one touch over two frames: it goes down in the first, then moves and lifts in the
    // second. The vertical drift of 30 is there to show that only the horizontal distance decides.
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

// The limit itself does not count: 1080 / 9 is 120, so 121 is a swipe and 120 is not. At a height
// of 1000 the limit is about 111.1, so 112 passes and 111 fails.
TEST_F(SwipeTest, ASwipeMustBeLongerThanANinthOfTheScreenHeight) {
    struct Case {
        int32_t height;
        float dx;
        bool left, right;
    };
    const Case cases[] = {
        {1080, -121.0f, true, false}, {1080, -120.0f, false, false}, {1080, 121.0f, false, true},
        {1080, 120.0f, false, false}, {1000, -112.0f, true, false},  {1000, -111.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " px high, " << c.dx << " px");
        // All cases share one manager, so a case expecting no swipe also proves that the flag of
        // the case before it was cleared.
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
    // At this point the touch is 300 from its start, far beyond the limit of 120, yet it has not
    // ended. It then lifts at 650, only 50 away, so no swipe is reported.
    state.TouchMove(4, {900.0f, 100.0f});
    input.Step(state);
    EXPECT_FALSE(input.RightSwipe);
    state.BeginFrame();
    state.TouchUp(4, {650.0f, 100.0f});
    input.Step(state);
    EXPECT_FALSE(input.LeftSwipe || input.RightSwipe);

    Swipe(1080, 900.0f, 500.0f);
    EXPECT_TRUE(input.LeftSwipe);
    // A frame without touches is enough to drop the flag.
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
    // Twelve fingers go down but there are only kTouchSlots slots, so the surplus must be ignored
    // without disturbing those already followed.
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
        // Without this wait the first press would itself count as a double one. It also separates
        // the second case from the presses of the first.
        world.Step(50, 0.02f);  // well past the first 0.65 s
        input.Reset();
        input.LeftTouchPress();
        input.RightTouchPress();
        EXPECT_FALSE(input.LeftDoubleTouch || input.RightDoubleTouch);
        input.LeftTouchRelease();
        input.RightTouchRelease();
        // Adding 0.5 before the cast rounds to the nearest whole frame: 0.6 s gives 12 frames of
        // 0.05 s and 0.7 s gives 14.
        world.Step(static_cast<int32_t>(c.gap / 0.05f + 0.5f), 0.05f);
        input.LeftTouchPress();
        input.RightTouchPress();
        EXPECT_EQ(input.LeftDoubleTouch, c.doubled);
        EXPECT_EQ(input.RightDoubleTouch, c.doubled);
        EXPECT_TRUE(input.LeftTouch && input.RightTouch);
    }
}

// The manager starts as if a press had happened at time 0, so a press at 0.2 s falls within the
// double-press limit.
TEST_F(PedalTest, TheFirstPressCountsAsDoubleWhileTheClockIsYoung) {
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
    // No release is sent for either pedal: hiding the controls has to let go of them, or they
    // would still be held after the pause.
    world.menus->ShowPauseMenu();
    EXPECT_FALSE(input.LeftTouch);
    EXPECT_FALSE(input.RightTouch);
}

TEST_F(PedalTest, EscapeAndPGoBack) {
    for (platform::KeyCode key : {platform::KeyCode::Escape, platform::KeyCode::P}) {
        world.menus->ShowMenu(game::MenuType::MainMenu);
        // Two menus are opened in turn so that going back has somewhere to land, and each key must
        // return to the first.
        world.menus->ShowMenu(game::MenuType::SettingsMenu);
        world.input.KeyPress(world.input.frame(), key);
        world.Step();
        EXPECT_EQ(world.menus->LastInQueue(), game::MenuType::MainMenu);
    }
}

TEST(InGameUIPedals, AreHiddenOnTheDesktopAndShownOnThePhone) {
    for (const auto kind : {platform::BuildKind::Desktop, platform::BuildKind::Phone}) {
        run_test::RunWorld world;
        platform::Application::SetBuildKind(kind);
        auto* controls = static_cast<game::InGameUI*>(world.Screen(game::MenuType::InGameUI));
        // The build kind was changed after the world was built, so Init() is called again to apply
        // it to the pedals.
        controls->Init();
        EXPECT_EQ(controls->LeftPedal->activeSelf(), kind == platform::BuildKind::Phone);
        EXPECT_EQ(controls->RightPedal->activeSelf(), kind == platform::BuildKind::Phone);
        // With this switch off the pedals show on every build kind, the desktop included.
        controls->disableUIOnWindows = false;
        controls->Init();
        EXPECT_TRUE(controls->LeftPedal->activeSelf());
    }
    // The build kind is shared by the whole process, so it is put back for the tests that run
    // afterwards.
    platform::Application::Reset();
}

}  // namespace
