#include <gtest/gtest.h>

#include <string>

#include "app/game_session.h"
#include "app/replay.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "game_flow/watch_again.h"
#include "menus/summary_menu.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "platform/ui/text.h"
#include "presentation/camera_script.h"
#include "presentation/fault_marker.h"
#include "progression/account_data.h"
#include "traffic/autoplayed_game.h"
#include "road/main_segment.h"
#include "road/segment_manager.h"

namespace {

using game::DangerType;
using game::MenuType;
using game::WatchAgain;

game::MenuManager& Menus() {
    return *game::MenuManager::Instance.Get();
}

game::SummaryMenu& Summary() {
    return *static_cast<game::SummaryMenu*>(Menus().GetMenu(MenuType::SummaryMenu));
}

// Runs frames at the fixed step until `done` holds, at most `most` of them; how many ran.
template <class Done>
int32_t StepUntil(platform::Engine& engine, Done done, int32_t most) {
    int32_t ran = 0;
    while (!done() && ran < most) {
        engine.Frame(app::GameSession::kStep);
        ++ran;
    }
    return ran;
}

// The road pieces laid so far, in order: where a played run's draws part from the run's, the
// pieces laid after that point differ.
std::string RoadLaid() {
    std::string laid;
    const game::SegmentManager* road = game::SegmentManager::Instance.Get();
    for (int32_t i = 0; road->GetSegment(i) != nullptr; ++i) {
        laid += road->GetSegment(i)->name + " ";
    }
    return laid;
}

struct WatchCase {
    DangerType fault;
    game::Theme theme;
    uint64_t seed;
};

class WatchAgainAfterAFault : public testing::TestWithParam<WatchCase> {};

// The reckless driver's run to its fault, then Watch again pressed on its summary: the run
// played again meets the same fault on the same frame with the same state, shows its last
// seconds, and leaves the summary and the saved progress as the run left them.
TEST_P(WatchAgainAfterAFault, MeetsTheSameFaultOnTheSameFrameAndChangesNoProgress) {
    const WatchCase c = GetParam();
    autopilot_test::AutoplayedGame game(game::AutopilotMode::Reckless, c.seed, c.theme, c.fault);
    const app::RunReport run = app::RunAutoplayed(*game.engine, 240.0f).report;
    ASSERT_EQ(run.fault, c.fault);
    const game::GameState& state = *game::GameState::Instance.Get();
    ASSERT_TRUE(state.recording.complete());
    const std::string road = RoadLaid();
    EXPECT_EQ(state.recording.faultFrame(), run.frames - 1);

    // The scene stays in view, slowed and marked, before the summary comes.
    EXPECT_EQ(Menus().LastInQueue(), MenuType::InGameUI);
    EXPECT_TRUE(Menus().inFaultView());
    EXPECT_NE(game::FaultMarker::Shown(), nullptr);
    EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0.3f);
    const int32_t viewFrames = StepUntil(
        *game.engine, [] { return Menus().LastInQueue() == MenuType::SummaryMenu; }, 300);
    EXPECT_GE(viewFrames, 85);
    EXPECT_LE(viewFrames, 95);
    EXPECT_GT(game::CameraScript::Instance->shownPullBack(), 0.3f);
    ASSERT_EQ(Menus().LastInQueue(), MenuType::SummaryMenu);

    const game::AccountData& account = *game::AccountData::Instance.Get();
    const float bestDistance = account.bestDistance;
    const int32_t stars = account.sumOfStars;
    const std::string message = Summary().messageText->text();

    ASSERT_EQ(app::PressShownButton("WatchAgain"), 1);
    WatchAgain& watch = WatchAgain::Instance();
    ASSERT_TRUE(watch.active());
    EXPECT_FALSE(Summary().card->activeSelf());
    EXPECT_TRUE(Summary().watchBanner->activeSelf());
    EXPECT_FALSE(Summary().watchRule->text().empty());

    // The frames before the last eight seconds run undrawn, in the first frames shown.
    StepUntil(*game.engine, [&] { return watch.phase() == WatchAgain::Phase::Showing; }, 100);
    EXPECT_EQ(watch.frame(), std::max(0, run.frames - 480) + 1);
    const int32_t firstShown = watch.frame() - 1;

    const int32_t shown = StepUntil(
        *game.engine, [&] { return watch.phase() == WatchAgain::Phase::LookingAtFault; },
        20 * 60);
    ASSERT_EQ(watch.phase(), WatchAgain::Phase::LookingAtFault);
    EXPECT_EQ(watch.faultFrame(), run.frames - 1);
    EXPECT_EQ(app::GameSession::StateHash(), run.stateHash);
    EXPECT_EQ(RoadLaid(), road);
    EXPECT_EQ(state.distance, run.distance);
    EXPECT_EQ(state.time, run.time);
    EXPECT_EQ(state.lastDangerType, c.fault);
    // Eight seconds, the last frames before the fault each drawn three times.
    EXPECT_EQ(shown, run.frames - firstShown - 1 + 2 * 45);
    EXPECT_NE(game::FaultMarker::Shown(), nullptr);

    StepUntil(*game.engine, [&] { return !watch.active(); }, 300);
    ASSERT_FALSE(watch.active());
    EXPECT_EQ(Menus().LastInQueue(), MenuType::SummaryMenu);
    EXPECT_TRUE(Summary().card->activeSelf());
    EXPECT_FALSE(Summary().watchBanner->activeSelf());
    EXPECT_EQ(Summary().messageText->text(), message);
    EXPECT_FLOAT_EQ(state.distance, run.distance);
    EXPECT_FLOAT_EQ(state.score, run.score);
    EXPECT_EQ(account.bestDistance, bestDistance);
    EXPECT_EQ(account.sumOfStars, stars);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);

    // It can be watched again, and Try again still starts a fresh run.
    EXPECT_EQ(app::PressShownButton("WatchAgain"), 1);
    ASSERT_TRUE(watch.active());
    watch.Stop();
    EXPECT_FALSE(watch.active());
    ASSERT_EQ(app::PressShownButton("Restart"), 1);
    EXPECT_TRUE(state.isPlaying);
    EXPECT_FALSE(state.watching);
    EXPECT_EQ(game::FaultMarker::Shown(), nullptr);
}

std::string CaseName(const testing::TestParamInfo<WatchCase>& info) {
    return std::string(game::kDangerTypeNames[static_cast<size_t>(info.param.fault)]) +
           std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WatchAgainAfterAFault,
    testing::Values(WatchCase{DangerType::CollisionWithCar, game::Theme::Village, 24},
                    WatchCase{DangerType::CrossingRedLight, game::Theme::City, 4},
                    WatchCase{DangerType::CrossingRedLight, game::Theme::City, 12},
                    WatchCase{DangerType::StoppingBetweenLines, game::Theme::City, 7},
                    WatchCase{DangerType::OvertakingOnDoubleContinous, game::Theme::City, 1},
                    WatchCase{DangerType::Rails, game::Theme::City, 3},
                    // Runs whose menu tune ended as they met a crossing, which once moved a
                    // draw of the road in the watched run.
                    WatchCase{DangerType::CollisionWithCar, game::Theme::Forest, 8},
                    WatchCase{DangerType::CollisionWithCar, game::Theme::Forest, 16},
                    WatchCase{DangerType::NotStoppingBeforeRails, game::Theme::City, 5},
                    WatchCase{DangerType::HittingRailBlockade, game::Theme::Forest, 50}),
    CaseName);

}  // namespace
