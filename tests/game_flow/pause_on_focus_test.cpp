/*
 * Checks that losing window focus pauses a run, both while it is moving and during the countdown,
 * and that regaining focus does not resume it. Focus changes are scripted by frame number on the
 * world's input and take effect as the world is stepped.
 */
#include <gtest/gtest.h>

#include "game_flow/run_fixture.h"

namespace {

using game::MenuType;

// Focus goes away (another window, or the phone's background event) for the frame given and
// comes back at the one after; the run must be paused and stay paused.
class PauseOnFocusLoss : public testing::Test {
protected:
    // Only schedules the two changes; nothing happens until a later Step reaches those frames.
    void LoseFocusAt(int32_t frame, int32_t backAt) {
        world.input.SetFocus(frame, false);
        world.input.SetFocus(backAt, true);
    }
    game::MenuManager& menus() { return *world.menus; }

    run_test::RunWorld world;
};

TEST_F(PauseOnFocusLoss, ARunningRunIsPausedAndNeverResumesByItself) {
    menus().Play();
    world.Step(40, 0.1f);  // past the countdown
    ASSERT_EQ(platform::Time::timeScale(), 1.0f);
    const int32_t now = world.input.frame();
    LoseFocusAt(now + 1, now + 3);
    // 20 seconds, far more than the three a countdown takes, so a resume begun by the returning
    // focus would have finished.
    world.Step(200, 0.1f);
    EXPECT_EQ(menus().LastInQueue(), MenuType::PauseMenu);
    EXPECT_TRUE(world.Shown(MenuType::PauseMenu));
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_FALSE(menus().resumeGameCoroutine);
}

TEST_F(PauseOnFocusLoss, TheCountdownStopsToo) {
    menus().Play();
    // Half a second in, so the countdown is still running when focus goes.
    world.Step(5, 0.1f);
    const int32_t now = world.input.frame();
    LoseFocusAt(now, now + 1);
    world.Step(100, 0.1f);
    EXPECT_EQ(menus().LastInQueue(), MenuType::PauseMenu);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
}

TEST_F(PauseOnFocusLoss, LostAndBackWithinOneFrameStillPauses) {
    menus().Play();
    world.Step(40, 0.1f);
    const int32_t now = world.input.frame();
    // Both changes fall on one frame, which ends with focus held. Looking only at the state at the
    // end of the frame would miss the loss.
    LoseFocusAt(now, now);
    world.Step(1, 0.1f);
    EXPECT_EQ(menus().LastInQueue(), MenuType::PauseMenu);
}

// No run was started, so the loss must not bring up the pause screen.
TEST_F(PauseOnFocusLoss, OutsideARunTheScreensStayAsTheyAre) {
    const int32_t now = world.input.frame();
    LoseFocusAt(now, now + 1);
    world.Step(3, 0.1f);
    EXPECT_EQ(menus().LastInQueue(), MenuType::MainMenu);
    EXPECT_FALSE(world.Shown(MenuType::PauseMenu));
}

}  // namespace
