/*
 * Checks how a run's counters are turned into text and what starting and ending a run does to the
 * shared state. The format tests call static functions and need no scene. The others use a run
 * world, to which the fixture adds four text labels wired into the game state, so that a counter's
 * effect is read back from what the label shows. Ending a run is tested with two faults in one
 * frame, which reach the sound, the summary screen and the archive in different ways.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "game_flow/game_state.h"
#include "game_flow/run_archive.h"
#include "game_flow/run_fixture.h"

using game::AchievementType;
using game::DangerType;
using game::GameState;
using game::MenuType;

namespace {

// One row holds a raw value and its text with and without details. The value is whole, as the
// fractions are dropped or rounded before formatting.
struct FormatCase {
    enum Kind { Distance, Score, Time } kind;
    int32_t value;
    const char* detailed;
    const char* plain;  // null: the time format, which has no plain form
};

// Brings the three converters under one call so that a single loop can walk the table. The time
// converter takes no details flag, so the flag has no effect on that kind.
std::string Format(const FormatCase& c, bool details) {
    switch (c.kind) {
        case FormatCase::Distance:
            return GameState::ConvertDistanceToString(c.value, details);
        case FormatCase::Score:
            return GameState::ConvertScoreToString(c.value, details);
        case FormatCase::Time:
            return GameState::ConvertTimeToString(c.value);
    }
    // Reached for a kind outside the enum alone, and gives an empty string that matches no row.
    return {};
}

TEST(GameStateFormats, EveryFormatMatchesItsTableIncludingTheBoundaries) {
    // The rows sit on both sides of each change of form. Thousands are cut and not rounded: 10999
    // gives 10.9km, where rounding would give 11.0km. A time of 3909 is 1 * 3600 + 5 * 60 + 9,
    // hence 1:05:09, and hours run on past a day, so 90000 gives 25:00:00.
    const FormatCase cases[] = {
        {FormatCase::Distance, 0, "0m", "0m"},
        {FormatCase::Distance, 9999, "9999m", "9999m"},
        {FormatCase::Distance, 10000, "10.0km", "10km"},
        {FormatCase::Distance, 10099, "10.0km", "10km"},
        {FormatCase::Distance, 10999, "10.9km", "10km"},
        {FormatCase::Distance, 12345, "12.3km", "12km"},
        {FormatCase::Distance, 123456, "123.4km", "123km"},
        {FormatCase::Score, 0, "0pkt", "0"},
        {FormatCase::Score, 1234, "1234pkt", "1234"},
        {FormatCase::Score, 9999, "9999pkt", "9999"},
        {FormatCase::Score, 10000, "10.0k pkt", "10k"},
        {FormatCase::Score, 12345, "12.3k pkt", "12k"},
        {FormatCase::Time, 0, "0:00", nullptr},
        {FormatCase::Time, 5, "0:05", nullptr},
        {FormatCase::Time, 59, "0:59", nullptr},
        {FormatCase::Time, 60, "1:00", nullptr},
        {FormatCase::Time, 599, "9:59", nullptr},
        {FormatCase::Time, 3599, "59:59", nullptr},
        {FormatCase::Time, 3600, "1:00:00", nullptr},
        {FormatCase::Time, 3909, "1:05:09", nullptr},
        {FormatCase::Time, 90000, "25:00:00", nullptr},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " kind " << c.kind);
        EXPECT_EQ(Format(c, true), c.detailed);
        if (c.plain != nullptr) {
            EXPECT_EQ(Format(c, false), c.plain);
        }
    }
}

// The same 12345 is cut to 12km without details and reads 12.3k pkt with them. A type outside the
// known tracks gives no value at all, which a caller has to tell apart from a text.
TEST(GameStateFormats, AchievementValuesUseTheTrackFormatAndTimeIgnoresDetails) {
    EXPECT_EQ(GameState::ConvertAchievementValueToString(AchievementType::distance, 12345, false),
              "12km");
    EXPECT_EQ(GameState::ConvertAchievementValueToString(AchievementType::score, 12345, true),
              "12.3k pkt");
    EXPECT_EQ(GameState::ConvertAchievementValueToString(AchievementType::time, 3909, false),
              "1:05:09");
    EXPECT_EQ(GameState::ConvertAchievementValueToString(static_cast<AchievementType>(7), 1),
              std::nullopt);
}

class GameStateTest : public testing::Test {
protected:
    // Neither lookup is checked for null, so the name must be that of an object which carries a
    // text component.
    std::string Label(const char* name) {
        return world.scene.Find(name)->GetComponent<platform::Text>()->text();
    }
    // The game state writes to whichever labels it has been handed, so each new text is tied to
    // its field here before a test adds to a counter.
    void SetUp() override {
        for (const char* name : {"Distance", "Score", "Time", "Fps"}) {
            platform::GameObject& object = world.scene.CreateObject(name);
            platform::Text& text = object.AddComponent<platform::Text>();
            if (std::string(name) == "Distance")
                world.state->distanceText = &text;
            if (std::string(name) == "Score")
                world.state->scoreText = &text;
            if (std::string(name) == "Time")
                world.state->timeText = &text;
            if (std::string(name) == "Fps")
                world.state->FPSText = &text;
        }
    }
    run_test::RunWorld world;
};

// Distance and time drop their fractions, so 10999.5 reads as 10999 and 3909.9 as 3909. The score
// differs: 9.9999 must read 10, so that a sum of small float steps that falls just short does not
// show one point too few.
TEST_F(GameStateTest, CountersRedrawTheirLabelsAndAScoreJustBelowAWholeNumberShowsIt) {
    GameState& state = *world.state;
    state.AddDistance(10999.5f);
    state.AddTime(3909.9f);
    state.AddScore(9.9999f);
    EXPECT_EQ(Label("Distance"), "10.9km");
    EXPECT_EQ(Label("Time"), "1:05:09");
    EXPECT_EQ(Label("Score"), "10pkt");
}

TEST_F(GameStateTest, NewGameCountsTheRunCopiesTheStarsAndClearsCountersAndPedalFlags) {
    GameState& state = *world.state;
    game::AccountData& account = *game::AccountData::Instance.Get();
    // Three different numbers, so that a star count copied to the wrong track would be noticed.
    account.distanceStars = 3;
    account.scoreStars = 2;
    account.timeStars = 1;
    // Puts 50m on the label, which the last check expects to find still there after the counter
    // itself is back at zero.
    state.AddDistance(50.0f);
    world.inputManager->LeftTouch = world.inputManager->RightTouch = true;
    world.inputManager->LeftDoubleTouch = world.inputManager->RightDoubleTouch = true;
    world.inputManager->LeftSwipe = true;

    state.NewGame();

    EXPECT_TRUE(state.isPlaying);
    EXPECT_EQ(state.gameId, 1);
    EXPECT_EQ(state.GetStartingsStars(AchievementType::distance), 3);
    EXPECT_EQ(state.GetStartingsStars(AchievementType::score), 2);
    EXPECT_EQ(state.GetStartingsStars(AchievementType::time), 1);
    // A type with no track answers zero stars.
    EXPECT_EQ(state.GetStartingsStars(static_cast<AchievementType>(5)), 0);
    EXPECT_EQ(state.distance, 0.0f);
    EXPECT_FALSE(world.inputManager->LeftTouch || world.inputManager->RightTouch ||
                 world.inputManager->LeftDoubleTouch || world.inputManager->RightDoubleTouch);
    EXPECT_TRUE(world.inputManager->LeftSwipe);  // swipes are the input holder's own business
    // The counters keep their old text until the next add redraws them.
    EXPECT_EQ(Label("Distance"), "50m");
}

TEST_F(GameStateTest, EndGameTwiceInAFrameSoundsTwiceAndTheSummaryNamesTheSecondFault) {
    world.menus->Play();
    // Two hundred steps take the world past the countdown, so the clock is running when the faults
    // come.
    world.Step(200);
    // No step lies between the two calls, so both faults fall in the same frame.
    world.state->EndGame(DangerType::CollisionWithCar);
    world.state->EndGame(DangerType::CrossingRedLight);

    EXPECT_FALSE(world.state->isPlaying);
    EXPECT_EQ(world.GameOversPlayed(), 2);
    EXPECT_EQ(world.menus->LastInQueue(), MenuType::SummaryMenu);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    const auto* summary = static_cast<game::SummaryMenu*>(world.Screen(MenuType::SummaryMenu));
    // The message is one of the red-light variants, whichever the draw picked.
    const auto* strings = world.scene.FindComponent<game::LocalizationManager>();
    std::set<std::string> variants;
    // The lookup can give a different variant at each call, so one more call could not be compared
    // with the message. Sixty-four draws gather the variants into a set, and the message has to be
    // among them.
    for (int draw = 0; draw < 64; ++draw) {
        variants.insert(strings->GetString(game::LocalizedString::GAME_OVER_TRAFFIC_LIGHTS));
    }
    EXPECT_TRUE(variants.count(summary->messageText->text()) == 1) << summary->messageText->text();
}

// Two faults in one frame end one run: the archive keeps it once, under its first fault, so
// the last runs kept are twenty runs and not ten run twice.
TEST_F(GameStateTest, ARunEndedTwiceInAFrameIsKeptOnce) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("roadwise-kept-once-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()));
    // The folder's name can repeat between runs of the tests, so anything left in it by an earlier
    // one is cleared first.
    std::filesystem::remove_all(folder);
    game::RunArchive::SetFolder(folder);
    world.menus->Play();
    world.Step(200);
    world.state->EndGame(DangerType::CollisionWithCar);
    world.state->EndGame(DangerType::CrossingRedLight);
    // The archive's folder setting is shared by the whole process and must not outlast the test.
    // Listing still works afterwards because it is given the folder directly.
    game::RunArchive::SetFolder(std::nullopt);
    const std::vector<game::ArchivedRun> kept = game::RunArchive::List(folder);
    // Removed before the assertion, which would leave the test early on failure. The list is
    // already in memory by then.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].fault, "CollisionWithCar");
}

TEST_F(GameStateTest, FramesPerSecondCountsTheLastSecondAndGrowsWhileTheClockStands) {
    // Steps exact in binary, so the stamp one second old sits exactly on the edge.
    world.Step(32, 0.0625f);
    EXPECT_EQ(Label("Fps"), "17fps");  // stamps from now - 1 s to now, both ends included
    // With the clock stopped, ten more frames are all stamped with the same moment and none of the
    // old stamps ages out, so 17 + 10 gives 27. The 17 comes from 16 steps of 1/16 s in a second,
    // plus the stamp on the edge.
    platform::Time::SetTimeScale(0.0f);
    world.Step(10, 0.0625f);
    EXPECT_EQ(Label("Fps"), "27fps");
}

}  // namespace
