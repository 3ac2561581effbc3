#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screen_app.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "localization/localization_manager.h"
#include "menus/screen_world.h"
#include "menus/summary_menu.h"
#include "options/player_options.h"
#include "platform/preferences.h"
#include "platform/ui/text.h"
#include "progress_world.h"
#include "progression/account_data.h"

using game::AccountData;
using game::AchievementType;
using game::PlayerOptions;

namespace {

constexpr int32_t kCap = PlayerOptions::kSlowerTrafficStars;

struct OneRun {
    float distance;
    bool slower;
};

// Runs one after another on one account, and the distance stars and best distance after the
// last: a slower run stops at the tier, keeps what was earned before, and leaves the best low
// enough for a full-speed run to earn the stars above.
TEST(SlowerTrafficStars, RunsStopAtTheTierKeepWhatWasEarnedAndLeaveRoomAbove) {
    const float capValue = static_cast<float>(AccountData::distanceRequiredForStar[kCap]);
    const float nextValue = static_cast<float>(AccountData::distanceRequiredForStar[kCap + 1]);
    struct Case {
        const char* name;
        std::vector<OneRun> runs;
        int32_t stars;
        float best;
    };
    const Case cases[] = {
        {"a long slower run", {{6000.0f, true}}, kCap, capValue},
        {"a short slower run", {{60.0f, true}}, 1, 60.0f},
        {"full speed after a long slower run",
         {{6000.0f, true}, {nextValue, false}},
         kCap + 1,
         nextValue},
        {"slower after full speed", {{nextValue, false}, {6000.0f, true}}, kCap + 1, nextValue},
        {"full speed alone", {{6000.0f, false}}, 10, 6000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress_test::ProgressWorld world;
        AccountData& account = world.FullGame();
        for (const OneRun& run : c.runs) {
            account.ApplyNewScore(run.distance, 0.0f, 0.0f, run.slower);
        }
        EXPECT_EQ(account.distanceStars, c.stars);
        EXPECT_FLOAT_EQ(account.bestDistance, c.best);
        EXPECT_EQ(platform::Preferences::GetInt(AccountData::GetStarsKey(0), 0), c.stars);
    }
}

TEST(SlowerTrafficStars, EveryTrackStopsAtTheSameTier) {
    progress_test::ProgressWorld world;
    AccountData& account = world.FullGame();
    account.ApplyNewScore(1e6f, 1e6f, 1e6f, true);
    for (const AchievementType track :
         {AchievementType::distance, AchievementType::score, AchievementType::time}) {
        EXPECT_EQ(account.GetCollectedStars(track), kCap) << static_cast<int>(track);
        EXPECT_EQ(AccountData::StarCapOf(track, true), kCap);
        EXPECT_EQ(AccountData::StarCapOf(track, false), AccountData::GetMaxStars(track));
    }
    EXPECT_EQ(account.sumOfStars, 3 * kCap);
}

// The real game: a run under slower traffic brings the slower tier however far it goes, also
// when the option is switched off before its end.
class SlowerTrafficGame : public screen_test::ScreenWorld {
protected:
    ~SlowerTrafficGame() override { PlayerOptions::Reset(); }
};

TEST_F(SlowerTrafficGame, SwitchingItOffInTheRunDoesNotLiftTheTier) {
    PlayerOptions::Current().slowerTraffic = true;
    menus().Play();
    Step();
    PlayerOptions::Current().slowerTraffic = false;
    game::GameState& state = *game::GameState::Instance.Get();
    state.distance = 6000.0f;
    state.ApplyNewScore();
    EXPECT_TRUE(state.slowerTrafficRun);
    EXPECT_EQ(account().distanceStars, kCap);

    menus().LeaveRun();
    menus().Play();
    Step();
    EXPECT_FALSE(state.slowerTrafficRun) << "the next run, at full speed, is capped too";
}

}  // namespace

namespace {

// The summary of a slower run says so, in the player's language and within its box; the
// summary of a full-speed run does not.
TEST_F(SlowerTrafficGame, TheSummaryMarksOnlyASlowerRun) {
    struct Case {
        bool slower;
        game::Language language;
        const char* note;
    };
    const Case cases[] = {
        {true, game::Language::EN, "Slower traffic: up to 3 stars on each track"},
        {true, game::Language::PL, "Wolniejszy ruch: do 3 gwiazdek na każdej trasie"},
        {false, game::Language::EN, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        game::LocalizationManager::ChangeLanguage(c.language);
        PlayerOptions::Current().slowerTraffic = c.slower;
        menus().Play();
        Step();
        menus().ShowSummaryMenu(game::DangerType::CollisionWithCar);
        auto* summary =
            static_cast<game::SummaryMenu*>(menus().GetMenu(game::MenuType::SummaryMenu));
        const platform::Text* note = summary->slowerTrafficNote.Get();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->gameObject().activeSelf(), c.slower);
        if (c.slower) {
            EXPECT_EQ(note->text(), c.note);
        }
        EXPECT_TRUE(app::FindOverflowingLabels(scene, nullptr).empty());
        menus().LeaveRun();
    }
}

}  // namespace
