/*
 * Tests the account that turns best distance, score and time into stars, unlocked cars and stored
 * settings. The first group checks the static threshold tables alone; the fixture tests then run
 * an account against an in-memory store, earning stars, sorting them and choosing cars and
 * colours. Later tests fill the store first and create the account afterwards, because creating it
 * is what loads. Stars are numbered from 1 in the tables but indexed from 0 in records and store
 * keys, so star 1 of track 0 has its moment under starDate0_0.
 */
#include "progression/account_data.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/log.h"
#include "progress_world.h"

namespace {

using game::AccountData;
using game::AchievementType;
using Key = AccountData::AchievementKey;

// The order matches the enum values 0, 1 and 2, which are also the track numbers in the store keys
// and in AchievementKey.
constexpr std::array<AchievementType, 3> kTracks{AchievementType::distance, AchievementType::score,
                                                 AchievementType::time};
// A value outside the three tracks; queries with it must answer 0 and recording with it must do
// nothing.
const AchievementType kNoTrack = static_cast<AchievementType>(3);

// Returns the account's own table by reference, so the threshold tests follow a change of the
// numbers. The default branch serves the time track.
const std::array<int32_t, 11>& TableOf(AchievementType type) {
    switch (type) {
        case AchievementType::distance:
            return AccountData::distanceRequiredForStar;
        case AchievementType::score:
            return AccountData::scoreRequiredForStar;
        default:
            return AccountData::timeRequiredForStar;
    }
}

std::string Moment(std::time_t seconds) {
    return platform::DateTime::Format(seconds);
}

// The framework builds a new fixture for each test, so every test here begins with a fresh world.
class AccountDataTest : public testing::Test {
protected:
    progress_test::ProgressWorld world;
};

TEST(AccountDataThresholds, StarsProvided_AtJustBelowAndAboveEveryThreshold) {
    for (const AchievementType track : kTracks) {
        const auto& table = TableOf(track);
        // Entry 0 is the zero of star 0, not a star to earn, so the walk starts at 1.
        for (int32_t number = 1; number <= 10; ++number) {
            const int32_t threshold = table[static_cast<size_t>(number)];
            SCOPED_TRACE(testing::Message()
                         << "track " << static_cast<int>(track) << " star " << number);
            // For star 1 this gives 0 stars: one below the first threshold earns nothing.
            EXPECT_EQ(AccountData::StarsProvidedByValue(track, threshold - 1), number - 1);
            EXPECT_EQ(AccountData::StarsProvidedByValue(track, threshold), number);
            EXPECT_EQ(AccountData::StarsProvidedByValue(track, threshold + 1), number);
        }
        // Values off both ends stay in range: a negative one earns 0 stars and a huge one no more
        // than 10.
        EXPECT_EQ(AccountData::StarsProvidedByValue(track, -5), 0);
        EXPECT_EQ(AccountData::StarsProvidedByValue(track, 1000000), 10);
    }
    // Fixed numbers beside the table-driven loop, so that a wrong table cannot agree with itself:
    // 160 has passed 150, the third distance star, but not the fourth.
    EXPECT_EQ(AccountData::StarsProvidedByDistance(160), 3);
    EXPECT_EQ(AccountData::StarsProvidedByScore(349), 3);
    EXPECT_EQ(AccountData::StarsProvidedByTime(1500), 10);
    EXPECT_EQ(AccountData::StarsProvidedByValue(kNoTrack, 1000000), 0);
}

TEST(AccountDataThresholds, StarNumbersAreClampedIntoTheTable) {
    struct Case {
        int32_t number;
        int32_t distance, score, time;
    };
    // Numbers below 1 read entry 0 and numbers above 10 read entry 10, so 11 and 1000 give the
    // same row as 10.
    const Case cases[] = {
        {-3, 0, 0, 0},
        {0, 0, 0, 0},
        {1, 50, 50, 10},
        {3, 150, 200, 230},
        {10, 6000, 5000, 1500},
        {11, 6000, 5000, 1500},
        {1000, 6000, 5000, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(AccountData::DistanceRequiredForStar(c.number), c.distance);
        EXPECT_EQ(AccountData::ScoreRequiredForStar(c.number), c.score);
        EXPECT_EQ(AccountData::TimeRequiredForStar(c.number), c.time);
        EXPECT_EQ(AccountData::ValueRequiredForStar(AchievementType::score, c.number), c.score);
        EXPECT_EQ(AccountData::ValueRequiredForStar(kNoTrack, c.number), 0);
    }
    EXPECT_EQ(AccountData::ValueRequiredForMaxStars(AchievementType::distance), 6000);
    EXPECT_EQ(AccountData::ValueRequiredForMaxStars(AchievementType::score), 5000);
    EXPECT_EQ(AccountData::ValueRequiredForMaxStars(AchievementType::time), 1500);
    // Three tracks of ten stars each.
    EXPECT_EQ(AccountData::MaximumNumberOfStars(), 30);
}

TEST(AccountDataThresholds, RequiredForNextStar_IsTheFirstThresholdStrictlyAbove) {
    for (const AchievementType track : kTracks) {
        const auto& table = TableOf(track);
        for (int32_t number = 1; number <= 10; ++number) {
            const int32_t threshold = table[static_cast<size_t>(number)];
            // The last star has no successor, so at its threshold the answer stays the last
            // threshold: 6000 for a distance of 6000.
            const int32_t next = table[static_cast<size_t>(std::min(number + 1, 10))];
            const int32_t below = threshold - 1;
            const auto query = [track](int32_t value) {
                switch (track) {
                    case AchievementType::distance:
                        return AccountData::DistanceRequiredForNextStar(value);
                    case AchievementType::score:
                        return AccountData::ScoreRequiredForNextStar(value);
                    default:
                        return AccountData::TimeRequiredForNextStar(value);
                }
            };
            SCOPED_TRACE(testing::Message()
                         << "track " << static_cast<int>(track) << " star " << number);
            EXPECT_EQ(query(below), threshold);
            // Standing exactly on a threshold counts as having passed it. A distance of 50 earns
            // star 1, so the next goal is star 2, not 50 again.
            EXPECT_EQ(query(threshold), next);
        }
    }
}

TEST(AccountDataThresholds, StarsRequiredForCar_FivePerCarAndUnreachableOutsideTheCars) {
    // Cars 0 to 6 cost five stars times their number. Any other number costs 100, which the 30
    // obtainable stars can never pay.
    const std::pair<int32_t, int32_t> cases[] = {{-7, 100}, {-1, 100}, {0, 0},   {1, 5},
                                                 {3, 15},   {6, 30},   {7, 100}, {8, 100}};
    for (const auto& [car, stars] : cases) {
        EXPECT_EQ(AccountData::StarsRequiredForCar(car), stars) << "car " << car;
    }
}

TEST_F(AccountDataTest, ValueRequiredForNextStar_TakesTheLargerOfValueAndCollectedStars) {
    AccountData& account = world.Account();
    struct Case {
        int32_t collected;
        int32_t value;
        int32_t withValue;
        int32_t withoutValue;
    };
    // With 0 stars and 120 m the value counts as two stars, so the goal is 150; without the value
    // it is star 1 at 50. With 5 stars and 120 m the collected stars lead and the goal is star 6
    // at 500. With 700 m that is already passed, so the goal moves on to 1000.
    const Case cases[] = {
        {0, 0, 50, 50},      {0, 120, 150, 50},     {2, 120, 150, 150},    {5, 120, 500, 500},
        {5, 700, 1000, 500}, {9, 5999, 6000, 6000}, {10, 120, 6000, 6000}, {10, 9000, 6000, 6000},
    };
    for (const Case& c : cases) {
        // Sets the count directly, without recording stars, because the query depends only on the
        // count and the value.
        account.distanceStars = c.collected;
        SCOPED_TRACE(testing::Message() << c.collected << " stars, " << c.value << " m");
        EXPECT_EQ(account.ValueRequiredForNextStar(AchievementType::distance, c.value),
                  c.withValue);
        EXPECT_EQ(account.ValueRequiredForNextStar(AchievementType::distance), c.withoutValue);
    }
    EXPECT_EQ(account.ValueRequiredForNextStar(kNoTrack, 10), 0);
    EXPECT_EQ(account.ValueRequiredForNextStar(kNoTrack), 0);
}

TEST_F(AccountDataTest, AValueEqualToAThresholdEarnsItsStarAtOnce) {
    AccountData& account = world.Account();
    // Distance 50 and time 10 are exactly the first thresholds. A score of 49.99 must not be
    // rounded up to 50.
    account.ApplyNewScore(50.0f, 49.99f, 10.0f);
    EXPECT_EQ(account.distanceStars, 1);
    EXPECT_EQ(account.scoreStars, 0);
    EXPECT_EQ(account.timeStars, 1);
    EXPECT_EQ(account.sumOfStars, 2);
    EXPECT_EQ(world.store.GetInt("stars0"), 1);
    EXPECT_EQ(world.store.GetInt("stars2"), 1);
    // No score star was earned, so no count of 0 is written for that track either.
    EXPECT_FALSE(world.store.HasKey("stars1"));
    EXPECT_EQ(world.store.GetString("starDate0_0"), Moment(progress_test::ProgressWorld::kNow));
}

TEST_F(AccountDataTest, OneCallEarnsSeveralStars_EachWithItsRecordStoreEntriesAndPopUpInOrder) {
    AccountData& account = world.FullGame();
    game::AchievementPopUpManager& popUps = *game::AchievementPopUpManager::Instance;

    // Passes 50, 100 and 150 in a single call, so the account has to award the stars one after
    // another and not only the last.
    account.SetNewDistance(160.0f);

    EXPECT_EQ(account.distanceStars, 3);
    EXPECT_EQ(account.sumOfStars, 3);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(account.AchievementUnlocked[0][static_cast<size_t>(i)], i < 3) << i;
    }
    EXPECT_EQ(world.store.GetInt("stars0"), 3);
    for (const char* key : {"starDate0_0", "starDate0_1", "starDate0_2"}) {
        EXPECT_EQ(world.store.GetString(key), Moment(progress_test::ProgressWorld::kNow)) << key;
    }
    // The moment of the fourth star, index 3, must not be written ahead of time.
    EXPECT_FALSE(world.store.HasKey("starDate0_3"));
    // Asserted because the loop below indexes the first three pop-ups. Their texts show the queue
    // runs from the lowest star up.
    ASSERT_EQ(popUps.achievements.size(), 3u);
    const char* values[] = {"50m", "100m", "150m"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(popUps.achievements[i]->valueText->text(), values[i]);
    }
    EXPECT_EQ(game::MenuManager::Instance->UnlockedStars->text(), "3/30");
}

TEST_F(AccountDataTest, AValueNotAboveTheBestSinceStartEarnsAndChangesNothing) {
    AccountData& account = world.Account();
    account.SetNewDistance(160.0f);
    // Neither an equal nor a lower value replaces the best one, and the stars stay at three.
    account.SetNewDistance(160.0f);
    account.SetNewDistance(120.0f);
    EXPECT_EQ(account.bestDistance, 160.0f);
    EXPECT_EQ(account.distanceStars, 3);

    // After a restart the best values start at 0 again, but counting goes on from the stars
    // already collected, so a short first run earns nothing twice.
    world.store.SetInt("stars1", 4);
    for (int i = 0; i < 4; ++i) {
        world.store.SetString(AccountData::GetStarDateKey(1, i), "2026-01-01T00:00:00Z");
    }
    // Creating an account again stands for a restart: it loads the four score stars set in the
    // store above.
    AccountData& restarted = world.Account();
    // A score of 60 is worth one star but four are held, so only the best score changes.
    restarted.SetNewScore(60.0f);
    EXPECT_EQ(restarted.bestScore, 60.0f);
    EXPECT_EQ(restarted.scoreStars, 4);
    // A score of 500 is worth five stars; with four held, exactly one is added.
    restarted.SetNewScore(500.0f);
    EXPECT_EQ(restarted.scoreStars, 5);
}

TEST_F(AccountDataTest, StarPlusPlus_FillsDistanceThenScoreThenTimeAndStopsWhenFull) {
    AccountData& account = world.Account();
    const std::array<int32_t, 3> after[] = {{1, 0, 0}, {10, 0, 0}, {10, 1, 0}, {10, 10, 10}};
    const int calls[] = {1, 9, 1, 19};
    // The running totals are 1, 10, 11 and 30 stars, which stops at both sides of the step from
    // the distance track to the score track.
    for (size_t step = 0; step < std::size(calls); ++step) {
        for (int i = 0; i < calls[step]; ++i) {
            account.StarPlusPlus();
        }
        EXPECT_EQ(account.distanceStars, after[step][0]) << step;
        EXPECT_EQ(account.scoreStars, after[step][1]) << step;
        EXPECT_EQ(account.timeStars, after[step][2]) << step;
    }
    // With all 30 stars held, each way of earning must leave the counts alone: the generic add,
    // the add for one track and a value far past every threshold.
    account.StarPlusPlus();
    account.AddDistanceStar();
    account.ApplyNewScore(1e9f, 1e9f, 1e9f);
    EXPECT_EQ(account.sumOfStars, 30);
    EXPECT_EQ(account.unlockedCars, 6);
    for (const AchievementType track : kTracks) {
        // A full track has no next star, so the goal stays at the last threshold, with or without
        // a value.
        EXPECT_EQ(account.ValueRequiredForNextStar(track),
                  AccountData::ValueRequiredForMaxStars(track));
        EXPECT_EQ(account.ValueRequiredForNextStar(track, 10),
                  AccountData::ValueRequiredForMaxStars(track));
    }
}

TEST_F(AccountDataTest, EveryFiveStarsUnlockOneMoreCarAndTheCountNeverDrops) {
    AccountData& account = world.Account();
    // The star totals are 4, 5, 14, 15 and 30, so 4 and 14 check that a car does not unlock one
    // star early.
    const std::pair<int, int32_t> steps[] = {{4, 0}, {1, 1}, {9, 2}, {1, 3}, {15, 6}};
    for (const auto& [stars, cars] : steps) {
        for (int i = 0; i < stars; ++i) {
            account.StarPlusPlus();
        }
        EXPECT_EQ(account.unlockedCars, cars) << account.sumOfStars << " stars";
    }
    // The sum falls from 30 to 20, which alone would pay for four cars; the six already unlocked
    // must remain.
    account.distanceStars = 0;
    account.RecalculateSumOfStars();
    EXPECT_EQ(account.unlockedCars, 6);
}

TEST_F(AccountDataTest, UnlockAchievement_OutsideTheTrackChangesNothing) {
    AccountData& account = world.Account();
    // Valid indices are 0 to 9. A bad index or track must be refused before anything reaches the
    // records or the store.
    account.UnlockAchievement(AchievementType::score, 10);
    account.UnlockAchievement(AchievementType::score, -1);
    account.UnlockAchievement(kNoTrack, 0);
    EXPECT_EQ(world.store.size(), 0u);
    for (const auto& track : account.AchievementUnlocked) {
        for (bool earned : track) {
            EXPECT_FALSE(earned);
        }
    }
    // Recording a star does not count it: the Add operations and loading do that.
    account.UnlockAchievement(AchievementType::score, 9);
    EXPECT_TRUE(account.AchievementUnlocked[1][9]);
    EXPECT_EQ(account.scoreStars, 0);
    // The stored count is the index plus one, so recording star 9 writes 10 even though scoreStars
    // is still 0.
    EXPECT_EQ(world.store.GetInt("stars1"), 10);
    EXPECT_TRUE(world.store.HasKey("starDate1_9"));
}

TEST_F(AccountDataTest, SortAchievements_EarnedOldestFirstThenTheNextOfEachUnfinishedTrack) {
    AccountData& account = world.Account();
    // With nothing earned, the list holds just the first star of each track, in track order.
    EXPECT_EQ(account.SortedAchievements, (std::vector<Key>{{0, 0}, {1, 0}, {2, 0}}));

    const platform::DateTime t0 = platform::DateTime::FromTime(1000);
    const platform::DateTime t1 = platform::DateTime::FromTime(2000);
    const platform::DateTime t2 = platform::DateTime::FromTime(3000);
    // The moments are given out of track order: time star 0 is the oldest, then distance star 1,
    // then distance star 0.
    account.UnlockAchievement(AchievementType::time, 0, t0);
    account.UnlockAchievement(AchievementType::distance, 0, t2);
    account.UnlockAchievement(AchievementType::distance, 1, t1);
    // Recording does not raise the counts, so they are set by hand to match before the sum is
    // recalculated.
    account.distanceStars = 2;
    account.timeStars = 1;
    account.RecalculateSumOfStars();
    // The first three keys are the earned stars by moment, 1000, 2000 and 3000. The last three are
    // the next star of each track, in track order.
    EXPECT_EQ(account.SortedAchievements,
              (std::vector<Key>{{2, 0}, {0, 1}, {0, 0}, {0, 2}, {1, 0}, {2, 1}}));

    EXPECT_LT(account.CompareAchievementsTimes({2, 0}, {0, 0}), 0);
    EXPECT_GT(account.CompareAchievementsTimes({0, 0}, {0, 1}), 0);
    EXPECT_EQ(account.CompareAchievementsTimes({0, 0}, {0, 0}), 0);
    EXPECT_LT(account.CompareAchievementsTimes({0, 0}, {1, 0}), 0);  // earned before not earned
    // Neither star is earned, so the track decides before the index: track 1 comes after track 0
    // although its index is lower.
    EXPECT_GT(account.CompareAchievementsTimes({1, 0}, {0, 2}), 0);  // not earned: by track
    EXPECT_LT(account.CompareAchievementsTimes({0, 2}, {0, 3}), 0);  // same track: by index

    for (int i = 0; i < 10; ++i) {
        account.UnlockAchievement(AchievementType::score, i,
                                  platform::DateTime::FromTime(5000 + i));
    }
    account.RecalculateSumOfStars();
    // Three stars from before, ten score stars, and the next star of distance and of time. The
    // finished score track adds no next star.
    EXPECT_EQ(account.SortedAchievements.size(), 3u + 10u + 2u);
    EXPECT_EQ(account.SortedAchievements.back(), (Key{2, 1}));
}

TEST_F(AccountDataTest, StarsEarnedInTheSameSecondKeepTheOrderTheyWereEarnedIn) {
    AccountData& account = world.Account();
    // Earns three distance stars and one score star, all at the same clock value, and no time
    // star.
    account.ApplyNewScore(160.0f, 60.0f, 0.0f);
    // With equal moments, the earned stars keep track and then index order. The last three keys
    // are the next stars, not earned yet.
    EXPECT_EQ(account.SortedAchievements,
              (std::vector<Key>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {0, 3}, {1, 1}, {2, 0}}));
}

TEST_F(AccountDataTest, CarAndColourSelection_StoreAtOnceAndFallBackToTheFirstColour) {
    // The palettes come from the resources, and the colour lookups below need them.
    world.Resources();
    AccountData& account = world.Account();
    account.SetSelectedCar(3);
    // With one argument the colour goes to the selected car, here 3; with two, the first names the
    // car.
    account.SetSelectedColorNumber(2);
    account.SetSelectedColorNumber(5, 5);
    EXPECT_EQ(account.GetSelectedCar(), 3);
    EXPECT_EQ(world.store.GetInt("selectedCar"), 3);
    EXPECT_EQ(world.store.GetInt("selectedColor3"), 2);
    EXPECT_EQ(world.store.GetInt("selectedColor5"), 5);
    EXPECT_EQ(account.GetSelectedColorNumber(), 2);
    // In the colours expected here, red is a tenth of the car number and green a tenth of the
    // colour number, so a mixed-up index shows at once.
    EXPECT_EQ(account.GetSelectedColor(), glm::vec4(0.3f, 0.2f, 0.0f, 1.0f));
    // Car 5's palette has four colours, so its stored 5 falls back to colour 0.
    EXPECT_EQ(account.GetCarColor(5), glm::vec4(0.5f, 0.0f, 0.0f, 1.0f));
    // A negative colour number falls back to colour 0 in the same way as one past the end.
    account.SetSelectedColorNumber(4, -2);
    EXPECT_EQ(account.GetCarColor(4), glm::vec4(0.4f, 0.0f, 0.0f, 1.0f));

    // Numbers that name no car never index a table.
    account.SetSelectedCar(7);
    account.SetSelectedCar(-1);
    account.SetSelectedColorNumber(9, 1);
    // Both refused calls left the earlier choice of car 3 in place.
    EXPECT_EQ(account.GetSelectedCar(), 3);
    EXPECT_FALSE(world.store.HasKey("selectedColor9"));
    EXPECT_EQ(account.GetSelectedColorNumber(9), 0);
    // A car number outside the table has no palette; the answer is plain white.
    EXPECT_EQ(account.GetCarColor(9), glm::vec4(1.0f));
}

TEST_F(AccountDataTest, Settings_AreStoredAndWrittenIntoTheAudioManagerAndStringTable) {
    // The audio manager exists before the account, so that the settings have somewhere to be
    // written.
    game::AudioManager& audio = world.Audio();
    AccountData& account = world.Account();
    account.SetMusic(false);
    account.SetSound(false);
    account.SetLanguage(game::Language::EN);
    EXPECT_FALSE(audio.musicEnabled);
    EXPECT_FALSE(audio.soundEnabled);
    EXPECT_EQ(game::LocalizationManager::selectedLanguage, game::Language::EN);
    EXPECT_EQ(world.store.GetInt("music"), 0);
    EXPECT_EQ(world.store.GetInt("sound"), 0);
    // The language is stored as its number, and EN is 1.
    EXPECT_EQ(world.store.GetInt("language"), 1);
    account.SetSound(true);
    EXPECT_TRUE(audio.soundEnabled);
    EXPECT_EQ(world.store.GetInt("sound"), 1);
}

TEST_F(AccountDataTest, LoadingAnEmptyStore_GivesTheDefaults) {
    game::AudioManager& audio = world.Audio();
    world.Strings();
    world.Menu();
    AccountData& account = world.Account();
    EXPECT_EQ(account.sumOfStars, 0);
    EXPECT_EQ(account.unlockedCars, 0);
    EXPECT_EQ(account.selectedCar, 0);
    // One entry for each of the seven cars, all on the first colour.
    EXPECT_EQ(account.selectedColor, std::vector<int32_t>(7, 0));
    EXPECT_TRUE(audio.musicEnabled);
    EXPECT_TRUE(audio.soundEnabled);
    EXPECT_EQ(game::MenuManager::Instance->UnlockedStars->text(), "0/30");
    // Defaults are used in memory without being written back, so an empty store stays empty.
    EXPECT_EQ(world.store.size(), 0u);
}

TEST_F(AccountDataTest, LoadingAStore_RestoresCountsMomentsCarColoursAndSettings) {
    // The second distance star has an earlier moment than the first, which shows that sorting
    // follows the moments and not the indices.
    world.store.SetInt("stars0", 2);
    world.store.SetString("starDate0_0", "2026-03-01T10:00:00Z");
    world.store.SetString("starDate0_1", "2026-02-01T09:30:15Z");
    world.store.SetInt("stars2", 3);
    world.store.SetString("starDate2_0", "2026-01-01T00:00:00Z");
    world.store.SetString("starDate2_1", "2026-01-02T00:00:00Z");
    world.store.SetString("starDate2_2", "2026-01-03T00:00:00Z");
    world.store.SetInt("selectedCar", 4);
    world.store.SetInt("selectedColor4", 3);
    world.store.SetInt("selectedColor6", 1);
    // Neither 0 nor 1: the music is expected to be off below, so a number other than 1 does not
    // switch it on.
    world.store.SetInt("music", 2);
    world.store.SetInt("sound", 1);
    world.store.SetInt("language", 1);
    game::AudioManager& audio = world.Audio();
    world.Strings();
    world.Resources();
    world.PopUps();

    AccountData& account = world.Account();

    EXPECT_EQ(account.distanceStars, 2);
    EXPECT_EQ(account.scoreStars, 0);
    EXPECT_EQ(account.timeStars, 3);
    EXPECT_EQ(account.sumOfStars, 5);
    // Two distance and three time stars make five, the price of one car.
    EXPECT_EQ(account.unlockedCars, 1);
    EXPECT_EQ(account.AchievementUnlockDate[0][1],
              *platform::DateTime::Parse("2026-02-01T09:30:15Z"));
    EXPECT_TRUE(account.AchievementUnlocked[2][2]);
    EXPECT_FALSE(account.AchievementUnlocked[2][3]);
    // The time stars date from January, distance star 1 from February and distance star 0 from
    // March. Then comes the next star of each track.
    EXPECT_EQ(account.SortedAchievements,
              (std::vector<Key>{{2, 0}, {2, 1}, {2, 2}, {0, 1}, {0, 0}, {0, 2}, {1, 0}, {2, 3}}));
    EXPECT_EQ(account.selectedCar, 4);
    EXPECT_EQ(account.selectedColor, (std::vector<int32_t>{0, 0, 0, 0, 3, 0, 1}));
    EXPECT_FALSE(audio.musicEnabled);
    EXPECT_TRUE(audio.soundEnabled);
    EXPECT_EQ(game::LocalizationManager::selectedLanguage, game::Language::EN);
    // Loading must leave a good store as it was, both counts and moments.
    EXPECT_EQ(world.store.GetInt("stars0"), 2);
    EXPECT_EQ(world.store.GetString("starDate0_1"), "2026-02-01T09:30:15Z");
}

TEST_F(AccountDataTest, LoadingShowsNoPopUpsBecauseTheManagerRegistersOnItsFirstFrame) {
    world.store.SetInt("stars1", 2);
    world.store.SetString("starDate1_0", "2026-01-01T00:00:00Z");
    world.store.SetString("starDate1_1", "2026-01-01T00:00:00Z");
    world.Audio();
    world.Strings();
    world.Resources();
    auto& popUps = world.scene.CreateObject("PopUps").AddComponent<game::AchievementPopUpManager>();
    AccountData& account = world.Account();
    // The stars are already loaded when the first frame runs, so the manager finds nothing to
    // show.
    world.Step();
    EXPECT_EQ(account.scoreStars, 2);
    EXPECT_TRUE(popUps.achievements.empty());
}

TEST_F(AccountDataTest, LoadingRepairsWhatAHandEditedStoreGetsWrong) {
    world.store.SetInt("stars0", 12);  // more than the track holds
    for (int i = 0; i < 12; ++i) {
        world.store.SetString(AccountData::GetStarDateKey(0, i), "2026-05-05T05:05:05Z");
    }
    world.store.SetString("starDate0_3", "5/5/2026 5:05:05 AM");  // another format
    world.store.SetString("starDate0_4", "");
    world.store.DeleteKey("starDate0_5");  // counted but without a moment
    // A negative count loads as 0 stars, and a car number past the last one loads as car 0.
    world.store.SetInt("stars1", -4);
    world.store.SetInt("selectedCar", 9);
    world.store.SetInt("language", 0);
    // The selected language is static. It is set before loading so the test can see that a stored
    // 0 leaves it unchanged.
    game::LocalizationManager::selectedLanguage = game::Language::EN;
    // Capturing has to start before the account is created, since the warning is logged while
    // loading.
    platform::LogCapture log;

    AccountData& account = world.Account();

    EXPECT_EQ(account.distanceStars, 10);
    EXPECT_EQ(account.scoreStars, 0);
    EXPECT_EQ(account.selectedCar, 0);
    EXPECT_EQ(game::LocalizationManager::selectedLanguage, game::Language::EN);
    // Ten stars after clamping pay for two cars; the stored 12 must not count.
    EXPECT_EQ(account.unlockedCars, 2);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(account.AchievementUnlocked[0][static_cast<size_t>(i)]) << i;
    }
    const auto now = platform::DateTime::FromTime(progress_test::ProgressWorld::kNow);
    // A counted star keeps its place even when its moment cannot be read or is gone; the moment
    // becomes the time of loading.
    EXPECT_EQ(account.AchievementUnlockDate[0][3], now);
    EXPECT_EQ(account.AchievementUnlockDate[0][5], now);
    // A readable moment next to the broken ones is kept as it was.
    EXPECT_EQ(account.AchievementUnlockDate[0][6],
              *platform::DateTime::Parse("2026-05-05T05:05:05Z"));
    // Moments are repaired at several indices but one warning is expected, and it quotes the text
    // that could not be read.
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("5/5/2026 5:05:05 AM"));
    // The count is never written down to what the track holds; the repaired moments are stored.
    EXPECT_EQ(world.store.GetInt("stars0"), 12);
    for (const char* key : {"starDate0_3", "starDate0_4", "starDate0_5"}) {
        EXPECT_EQ(world.store.GetString(key), Moment(progress_test::ProgressWorld::kNow)) << key;
    }
    EXPECT_EQ(world.store.GetString("starDate0_6"), "2026-05-05T05:05:05Z");
}

// Counts every write, so that a test can see what loading and earning write.
class RecordingStore : public platform::MemoryPreferences {
public:
    // Notes the kind of write and the key, then lets the base class store the value, so reads
    // still work normally.
    void SetInt(std::string_view key, int32_t value) override {
        writes.push_back("int " + std::string(key));
        MemoryPreferences::SetInt(key, value);
    }
    void SetFloat(std::string_view key, float value) override {
        writes.push_back("float " + std::string(key));
        MemoryPreferences::SetFloat(key, value);
    }
    void SetString(std::string_view key, std::string_view value) override {
        writes.push_back("string " + std::string(key));
        MemoryPreferences::SetString(key, value);
    }
    void DeleteKey(std::string_view key) override {
        writes.push_back("delete " + std::string(key));
        MemoryPreferences::DeleteKey(key);
    }
    void DeleteAll() override {
        writes.push_back("delete all");
        MemoryPreferences::DeleteAll();
    }
    // Raising has its own word in the record, so a test can tell it from a plain overwrite.
    void RaiseInt(std::string_view key, int32_t value) override {
        writes.push_back("raise " + std::string(key));
        MemoryPreferences::RaiseInt(key, value);
    }
    // Records the whole batch as one entry with its keys in order. The qualified call to the base
    // goes past this class's SetString, so the entries do not show up as single writes as well.
    void SetStrings(std::span<const std::pair<std::string, std::string>> entries) override {
        std::string batch = "strings";
        for (const auto& [key, value] : entries) {
            batch += " " + key;
            MemoryPreferences::SetString(key, value);
        }
        writes.push_back(batch);
    }

    std::vector<std::string> writes;
};

// Runs loading against a recording store. Good data must cause no write at all, and broken moments
// exactly one batch, however many there are.
TEST(AccountDataLoading, OnlyReads_ThenStoresRepairedMomentsTogetherOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int32_t>> counts;
        std::vector<std::pair<std::string, std::string>> moments;
        // The full list of expected writes, in order; empty means that loading only reads.
        std::vector<std::string> writes;
        int32_t stars;
    };
    const std::string good = "2026-03-01T10:00:00Z";
    // Four more moments than a track has stars, to go with the stored count of 14.
    std::vector<std::pair<std::string, std::string>> fourteen;
    for (int i = 0; i < 14; ++i) {
        fourteen.emplace_back(AccountData::GetStarDateKey(1, i), good);
    }
    // The healthy store has 3 + 1 = 4 stars. The count of 14 gives 10 stars and no write. In the
    // third case two moments are unreadable and one is missing, and all three go into one batch
    // ordered by track and then index.
    const Case cases[] = {
        {"healthy",
         {{"stars0", 3}, {"stars2", 1}, {"selectedCar", 2}, {"music", 0}},
         {{"starDate0_0", good},
          {"starDate0_1", good},
          {"starDate0_2", good},
          {"starDate2_0", good}},
         {},
         4},
        {"count beyond the track", {{"stars1", 14}}, fourteen, {}, 10},
        {"moments missing or unreadable",
         {{"stars0", 1}, {"stars1", 3}},
         {{"starDate0_0", "yesterday"}, {"starDate1_0", good}, {"starDate1_1", "garbage"}},
         {"strings starDate0_0 starDate1_1 starDate1_2"},
         4},
        {"negative count", {{"stars2", -3}}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world and store, so no stars or writes carry over.
        progress_test::ProgressWorld world;
        RecordingStore store;
        for (const auto& [key, value] : c.counts) {
            // The qualified call skips the recording override; otherwise filling the store would
            // itself appear among the writes.
            store.MemoryPreferences::SetInt(key, value);
        }
        for (const auto& [key, value] : c.moments) {
            store.MemoryPreferences::SetString(key, value);
        }
        // The recording store has to be in place before the account is created, because that is
        // when it loads.
        platform::Preferences::SetStore(&store);
        platform::LogCapture log;
        world.Audio();
        world.Strings();
        AccountData& account = world.Account();
        EXPECT_EQ(account.sumOfStars, c.stars);
        EXPECT_EQ(store.writes, c.writes);
        for (const auto& [key, value] : c.counts) {
            // The counts keep their stored values, even 14 and -3, which are corrected only in
            // memory.
            EXPECT_EQ(store.GetInt(key), value) << key;
        }
    }
}

TEST_F(AccountDataTest, EarningAStarNeverLowersTheStoredCount) {
    struct Case {
        // Empty means that the store has no count for the track at all.
        std::optional<int32_t> stored;  // written by another session after this one loaded
        int32_t star;
        int32_t expected;
    };
    // The result is the larger of the stored count and the index plus one: star 2 over a stored 2
    // gives 3, while over a stored 6 it stays 6.
    const Case cases[] = {
        {std::nullopt, 0, 1}, {std::nullopt, 4, 5}, {2, 2, 3}, {3, 2, 3}, {6, 2, 6}, {10, 0, 10},
    };
    // One account serves all cases. Star 2 comes up three times, so recording a star this account
    // already has must still write its count and moment.
    AccountData& account = world.Account();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "stored " << c.stored.value_or(-1) << ", star " << c.star);
        world.store.DeleteAll();
        if (c.stored) {
            world.store.SetInt("stars1", *c.stored);
        }
        account.UnlockAchievement(AchievementType::score, c.star);
        EXPECT_EQ(world.store.GetInt("stars1"), c.expected);
        EXPECT_EQ(world.store.GetString(AccountData::GetStarDateKey(1, c.star)),
                  Moment(progress_test::ProgressWorld::kNow));
    }
    // Through the awarding path too: this session counts 2, the store already holds 7.
    world.store.SetInt("stars0", 7);
    account.distanceStars = 2;
    account.AddDistanceStar();
    // The count in memory goes from 2 to 3 as usual, while the higher 7 in the store is kept.
    EXPECT_EQ(account.distanceStars, 3);
    EXPECT_EQ(world.store.GetInt("stars0"), 7);
}

TEST_F(AccountDataTest, ResetGesture_EmptiesTheStoreButTheMarkerAndKeepsTheGameInMemory) {
    world.Menu();
    AccountData& account = world.Account();
    account.SetNewDistance(200.0f);
    // Stores one more kind of entry, so the reset has more than stars to remove.
    account.SetSelectedCar(0);
    world.store.SetString(AccountData::materialUpgradeMarkerKey, "3");

    world.input.KeyPress(world.input.frame(), platform::KeyCode::T);  // t alone: nothing
    world.Step(2);
    EXPECT_GT(world.store.size(), 1u);

    // R goes down and is never released, and T follows one frame later while R is held. Three
    // steps cover both frames and one after them.
    const int32_t next = world.input.frame();
    world.input.KeyDown(next, platform::KeyCode::R);
    world.input.KeyPress(next + 1, platform::KeyCode::T);
    world.Step(3);

    // The one entry left is the marker, with its value unchanged.
    EXPECT_EQ(world.store.size(), 1u);
    EXPECT_EQ(world.store.GetString(AccountData::materialUpgradeMarkerKey), "3");
    // The four stars from 200 m stay in memory and on the menu, so the reset does not touch the
    // running game.
    EXPECT_EQ(account.distanceStars, 4);
    EXPECT_EQ(game::MenuManager::Instance->UnlockedStars->text(), "4/30");
}

}  // namespace
