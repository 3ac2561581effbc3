/*
 * Checks what the pause and summary screens tell the player about a run, and what leaving or
 * restarting it does to the game's state. The message tests map faults to texts, the widget tests
 * follow the kind and track given to progress widgets, and the last test takes one run through its
 * end, a restart and an exit. Those that need live screens use a small run world rather than the
 * full game scene.
 */
#include <gtest/gtest.h>

#include <optional>

#include "game_flow/run_fixture.h"
#include "menus/pause_menu.h"
#include "menus/run_exit.h"
#include "menus/summary_menu.h"
#include "progression/progress.h"

using game::DangerType;
using game::LocalizedString;
using game::MenuType;
using game::Progress;
using game::ProgressType;

namespace {

TEST(SummaryMenuLoseReason, EveryFaultHasItsMessage) {
    struct Case {
        DangerType fault;
        // Empty for a fault that has no text of its own, as with NoDanger.
        std::optional<LocalizedString> message;
    };
    const Case cases[] = {
        {DangerType::CollisionWithCar, LocalizedString::GAME_OVER_CRASH},
        {DangerType::OvertakingOnDoubleContinous, LocalizedString::GAME_OVER_OVERTAKING},
        {DangerType::HittingRailBlockade, LocalizedString::GAME_OVER_CROSSING_CRASH},
        {DangerType::Rails, LocalizedString::GAME_OVER_CROSSING_STOPPING},
        {DangerType::NoDanger, std::nullopt},
        {DangerType::CrossingRedLight, LocalizedString::GAME_OVER_TRAFFIC_LIGHTS},
        {DangerType::NotStoppingBeforeRails, LocalizedString::GAME_OVER_STOP_SIGN},
        {DangerType::CrossingLineDuringDanger, LocalizedString::GAME_OVER_CROSSED_LINE},
        {DangerType::StoppingBetweenLines, LocalizedString::GAME_OVER_STOPPING_BETWEEN_LINES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(game::kDangerTypeNames[static_cast<size_t>(c.fault)]);
        EXPECT_EQ(game::SummaryMenu::LoseReasonString(c.fault), c.message);
    }
}

TEST(SummaryMenuLoseReason, AFaultWithoutAMessageLeavesTheLabelAsItWas) {
    run_test::RunWorld world;
    auto& summary = *static_cast<game::SummaryMenu*>(world.Screen(MenuType::SummaryMenu));
    // Puts a known text in the label first, so that a later change would show.
    world.menus->ShowSummaryMenu(DangerType::CollisionWithCar);
    const std::string crash = summary.messageText->text();
    summary.SetLoseReason(DangerType::NoDanger);
    EXPECT_EQ(summary.messageText->text(), crash);
    // Without this, a label that was empty all along would pass the comparison above.
    EXPECT_FALSE(crash.empty());
}

class ProgressWidgetsTest : public testing::Test {
protected:
    Progress& Widget(const char* name) {
        return world.scene.CreateObject(name).AddComponent<Progress>();
    }
    run_test::RunWorld world;
};

TEST_F(ProgressWidgetsTest, TheFirstThreeShowTheTracksInOrderAndAShortListOnlyItsOwn) {
    Progress& distance = Widget("d");
    Progress& score = Widget("s");
    Progress& time = Widget("t");
    Progress& extra = Widget("x");
    // Given the other kind beforehand, so the call below would be caught if it touched a fourth
    // widget.
    extra.progressType = ProgressType::achievementProgress;
    game::InitProgresses({&distance, &score, &time, &extra}, ProgressType::progressBar);
    EXPECT_EQ(distance.achievementType, game::AchievementType::distance);
    EXPECT_EQ(score.achievementType, game::AchievementType::score);
    EXPECT_EQ(time.achievementType, game::AchievementType::time);
    EXPECT_EQ(time.progressType, ProgressType::progressBar);
    EXPECT_EQ(extra.progressType, ProgressType::achievementProgress);

    // With a single widget in the list, only distance changes. The score widget keeps the bar kind
    // from the first call.
    game::InitProgresses({&distance}, ProgressType::achievementProgress);
    EXPECT_EQ(distance.progressType, ProgressType::achievementProgress);
    EXPECT_EQ(score.progressType, ProgressType::progressBar);
}

TEST_F(ProgressWidgetsTest, PauseShowsBarsAndTheSummaryShowsAchievementsEachTimeTheyShow) {
    auto& pause = world.scene.CreateObject("Pause").AddComponent<game::PauseMenu>();
    Progress& bar = Widget("bar");
    pause.progresses = {&bar};
    pause.Show();
    // Spoils the kind between two shows: the check passes only if the second Show sets it again,
    // not just the first.
    bar.progressType = ProgressType::achievementProgress;
    pause.Show();
    EXPECT_EQ(bar.progressType, ProgressType::progressBar);

    auto& summary = *static_cast<game::SummaryMenu*>(world.Screen(MenuType::SummaryMenu));
    Progress& star = Widget("star");
    summary.progresses = {&star};
    summary.Show();
    EXPECT_EQ(star.progressType, ProgressType::achievementProgress);
}

TEST(LeavingARun, ShowsTheMainScreenAloneAndRestartStartsAFreshRun) {
    run_test::RunWorld world;
    world.menus->Play();
    world.Step(200);
    world.state->EndGame(DangerType::CollisionWithCar);
    auto& summary = *static_cast<game::SummaryMenu*>(world.Screen(MenuType::SummaryMenu));
    summary.Restart();
    EXPECT_EQ(world.menus->LastInQueue(), MenuType::InGameUI);
    EXPECT_TRUE(world.state->isPlaying);
    // Play began run 1, so the run that Restart begins is number 2.
    EXPECT_EQ(world.state->gameId, 2);

    // Pausing puts another screen above the run, so the exit has to clear the whole queue and not
    // just its top.
    world.menus->ShowPauseMenu();
    summary.ShowMainMenu();
    EXPECT_EQ(world.menus->menuQueue, std::vector<MenuType>{MenuType::MainMenu});
    EXPECT_FALSE(world.state->isPlaying);
    // Leaving also stops the clock, so game time stands still behind the main screen here.
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
}

}  // namespace
