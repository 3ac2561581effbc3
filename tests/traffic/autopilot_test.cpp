#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/app_setup.h"
#include "app/autoplay.h"
#include "app/game_session.h"
#include "autopilot/autopilot.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "hazards/rail_crossing.h"
#include "localization/localization_manager.h"
#include "menus/summary_menu.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_assets.h"
#include "traffic/obstacle_manager.h"
#include "traffic/player_controller.h"
#include "traffic/special_care_area.h"

#include "autoplayed_game.h"
#include "support/fault_view.h"

using game::AutopilotMode;
using game::DangerType;
using game::Theme;

namespace {

using autopilot_test::AutoplayedGame;

std::string FaultName(const std::optional<DangerType>& fault) {
    return fault ? std::string(game::kDangerTypeNames[static_cast<size_t>(*fault)]) : "none";
}

TEST(Autopilot, SeedsChooseEveryFaultInTurn) {
    std::vector<DangerType> seen;
    for (uint64_t seed = 0; seed < game::Autopilot::kFaults.size(); ++seed) {
        const DangerType fault = game::Autopilot::FaultForSeed(seed);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), fault), 0) << FaultName(fault);
        seen.push_back(fault);
        EXPECT_EQ(game::Autopilot::FaultForSeed(seed + game::Autopilot::kFaults.size()), fault);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), DangerType::NoDanger), 0);
}

// A short lawful run is repeated exactly: the same seed gives the same report, hash included.
TEST(Autopilot, AHeadlessRunIsRepeatedExactlyFromItsSeed) {
    std::vector<std::string> reports;
    for (const uint64_t seed : {5u, 5u, 6u}) {
        AutoplayedGame game(AutopilotMode::Lawful, seed, Theme::City);
        reports.push_back(app::RunAutoplayed(*game.engine, 40.0f).report.Lines());
    }
    EXPECT_EQ(reports[0], reports[1]);
    EXPECT_NE(reports[0], reports[2]);
}

// The driver works the car through its keys: it gets going after the countdown, keeps to the
// right-hand lane on an empty stretch and earns distance without ever moving the car itself.
TEST(Autopilot, DrivesThroughTheCountdownAndOnByItsKeys) {
    AutoplayedGame game(AutopilotMode::Lawful, 3, Theme::Forest);
    app::GameSession run(*game.engine, 30.0f);
    while (run.Frame()) {
    }
    const app::RunReport report = run.Report();
    EXPECT_EQ(FaultName(report.fault), "none");
    EXPECT_GT(report.distance, 150.0f);
    const game::PlayerController* car = game::PlayerController::Instance.Get();
    ASSERT_NE(car, nullptr);
    EXPECT_LE(car->speed, car->maxSpeed * car->boostMultiplier);
}

// Where the reckless driver first breaks its rule in the authored road; each fault names its
// own message in the summary.
struct RecklessCase {
    DangerType fault;
    Theme theme;
    uint64_t seed;  // seed % 8 chooses the fault
};

class RecklessDriver : public testing::TestWithParam<RecklessCase> {};

TEST_P(RecklessDriver, ProvokesItsFaultAndTheSummaryNamesIt) {
    const RecklessCase c = GetParam();
    ASSERT_EQ(game::Autopilot::FaultForSeed(c.seed), c.fault);
    AutoplayedGame game(AutopilotMode::Reckless, c.seed, c.theme);
    const app::RunReport report = app::RunAutoplayed(*game.engine, 240.0f).report;
    ASSERT_EQ(FaultName(report.fault), FaultName(c.fault));
    support::LookAtTheFault([&] { game.engine->Frame(app::GameSession::kStep); });

    const game::MenuManager* menus = game::MenuManager::Instance.Get();
    ASSERT_NE(menus, nullptr);
    EXPECT_EQ(menus->LastInQueue(), game::MenuType::SummaryMenu);
    const auto* summary =
        dynamic_cast<const game::SummaryMenu*>(menus->GetMenu(game::MenuType::SummaryMenu));
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(summary->messageText.Get(), nullptr);
    const auto id = game::SummaryMenu::LoseReasonString(c.fault);
    ASSERT_TRUE(id.has_value());
    // A message may have several wordings, one picked at random: gather them all.
    std::set<std::string> wordings;
    for (int32_t i = 0; i < 200; ++i) {
        wordings.insert(game::LocalizationManager::Instance->GetString(*id));
    }
    EXPECT_EQ(wordings.count("error"), 0u);
    EXPECT_EQ(wordings.count(summary->messageText->text()), 1u) << summary->messageText->text();
}

INSTANTIATE_TEST_SUITE_P(
    EveryFault, RecklessDriver,
    testing::Values(RecklessCase{DangerType::CollisionWithCar, Theme::Forest, 8},
                    RecklessCase{DangerType::OvertakingOnDoubleContinous, Theme::City, 1},
                    RecklessCase{DangerType::HittingRailBlockade, Theme::Forest, 50},
                    RecklessCase{DangerType::Rails, Theme::City, 3},
                    RecklessCase{DangerType::CrossingRedLight, Theme::City, 4},
                    RecklessCase{DangerType::NotStoppingBeforeRails, Theme::City, 5},
                    RecklessCase{DangerType::StoppingBetweenLines, Theme::City, 7}),
    [](const testing::TestParamInfo<RecklessCase>& info) {
        return std::string(game::kDangerTypeNames[static_cast<size_t>(info.param.fault)]);
    });

}  // namespace

namespace {

// Runs the driver until it stands at the stop line of an open crossing, closes that crossing
// there and then, and lets the run go on. Whether the crossing closed comes back in `closed`.
app::RunReport CloseCrossingAsItWaits(AutopilotMode mode, uint64_t seed, float seconds,
                                      bool& closed) {
    AutoplayedGame game(mode, seed, Theme::Forest);
    app::GameSession run(*game.engine, seconds);
    closed = false;
    while (run.Frame()) {
        const game::PlayerController* car = game::PlayerController::Instance.Get();
        if (closed || car == nullptr || car->speed != 0.0f) {
            continue;
        }
        const bool atStopLine = std::any_of(
            car->specialCareAreas.begin(), car->specialCareAreas.end(), [](const auto& entry) {
                return entry.first.Get() != nullptr &&
                       entry.first->dangerType == DangerType::NotStoppingBeforeRails;
            });
        if (!atStopLine) {
            continue;
        }
        for (const auto& entry : game::ObstacleManager::Instance->obstacles) {
            auto* barrier = dynamic_cast<game::RailCrossing*>(entry.Get());
            if (barrier != nullptr && barrier->passable &&
                glm::distance(barrier->transform().position(), car->transform().position()) <
                    12.0f) {
                barrier->ToggleBlockadeInParent(true);
                closed = true;
                break;
            }
        }
    }
    return run.Report();
}

// Here a crossing left open as the driver came closes while it waits at the stop line: the reckless
// driver dashes under the falling barrier onto the track; the lawful one waits for the train and
// the barriers to rise, and drives on.
TEST(RecklessDriver, DrivesOntoTheTrackOfACrossingThatClosesAsItWaits) {
    constexpr uint64_t kSeed = 22;
    ASSERT_EQ(game::Autopilot::FaultForSeed(kSeed), DangerType::CrossingLineDuringDanger);
    bool closed = false;
    const app::RunReport report =
        CloseCrossingAsItWaits(AutopilotMode::Reckless, kSeed, 300.0f, closed);
    ASSERT_TRUE(closed) << "the car never waited at an open crossing";
    EXPECT_EQ(FaultName(report.fault), "CrossingLineDuringDanger");
}

TEST(Autopilot, WaitsForACrossingThatClosesAsItStandsAtTheLine) {
    bool closed = false;
    const app::RunReport report = CloseCrossingAsItWaits(AutopilotMode::Lawful, 6, 150.0f, closed);
    ASSERT_TRUE(closed) << "the car never waited at an open crossing";
    EXPECT_EQ(FaultName(report.fault), "none");
    EXPECT_GT(report.distance, 600.0f);
}

}  // namespace
