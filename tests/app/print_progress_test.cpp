#include "app/print_progress.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backends/sqlite_preferences.h"
#include "platform/data_folder.h"
#include "platform/log.h"
#include "progression/progress_world.h"
#include "support/locale_environment.h"

namespace {

namespace fs = std::filesystem;

class SavedProgressTest : public testing::Test {
protected:
    fs::path StoreFile() const {
        return platform::DataFolder::Resolve(std::nullopt) / platform::SqlitePreferences::FileName;
    }
};

// One start of the game earns, chooses and switches; the next start reads it all back.
TEST_F(SavedProgressTest, AStoreWrittenByOneRunIsReadBackByTheNext) {
    const fs::path file = StoreFile();
    {
        platform::SqlitePreferences store(file);
        ASSERT_TRUE(store.persistent());
        progress_test::ProgressWorld world;
        platform::Preferences::SetStore(&store);
        game::AccountData& account = world.FullGame();
        account.ApplyNewScore(160.0f, 520.0f, 95.0f);
        account.SetSelectedCar(1);
        account.SetSelectedColorNumber(3);
        account.SetMusic(false);
        account.SetLanguage(game::Language::EN);
        EXPECT_EQ(account.sumOfStars, 3 + 5 + 2);
    }
    platform::SqlitePreferences reopened(file);
    progress_test::ProgressWorld world;
    platform::Preferences::SetStore(&reopened);
    game::AudioManager& audio = world.Audio();
    world.Strings();
    world.Resources();
    game::AccountData& account = world.Account();

    EXPECT_EQ(account.distanceStars, 3);
    EXPECT_EQ(account.scoreStars, 5);
    EXPECT_EQ(account.timeStars, 2);
    EXPECT_EQ(account.unlockedCars, 2);
    EXPECT_EQ(account.selectedCar, 1);
    EXPECT_EQ(account.GetSelectedColorNumber(), 3);
    EXPECT_EQ(account.GetSelectedColor(), glm::vec4(0.1f, 0.3f, 0.0f, 1.0f));
    EXPECT_FALSE(audio.musicEnabled);
    EXPECT_TRUE(audio.soundEnabled);
    EXPECT_EQ(game::LocalizationManager::selectedLanguage, game::Language::EN);
    const auto now = platform::DateTime::FromTime(progress_test::ProgressWorld::kNow);
    EXPECT_EQ(account.AchievementUnlockDate[1][4], now);
    EXPECT_EQ(account.SortedAchievements.size(), 10u + 3u);
}

TEST_F(SavedProgressTest, DescribeProgress_PrintsWhatTheGameWouldLoadAndWritesNothing) {
    platform::MemoryPreferences store;
    store.SetInt("stars0", 4);
    for (int i = 0; i < 4; ++i) {
        store.SetString(game::AccountData::GetStarDateKey(0, i), "not a date");
    }
    store.SetInt("stars2", 1);
    store.SetString("starDate2_0", "2026-01-01T00:00:00Z");
    store.SetInt("selectedCar", 1);
    store.SetInt("music", 2);
    store.SetInt("language", 1);
    const size_t entries = store.size();
    platform::LogCapture log;

    EXPECT_EQ(app::DescribeProgress(store),
              "stars_distance: 4\n"
              "stars_score: 0\n"
              "stars_time: 1\n"
              "stars_total: 5\n"
              "best_distance: 0\n"
              "best_score: 0\n"
              "best_time: 0\n"
              "selected_car: 1\n"
              "unlocked_cars: 1\n"
              "music: off\n"
              "sound: on\n"
              "language: en\n");
    EXPECT_EQ(store.size(), entries);
    EXPECT_EQ(store.GetString("starDate0_0"), "not a date");
    EXPECT_EQ(game::LocalizationManager::selectedLanguage, game::Language::PL);
}

TEST_F(SavedProgressTest, PrintProgress_LeavesAFolderWithoutAStoreWithoutOne) {
    const test_support::LocaleEnvironment polish(nullptr, nullptr, "pl_PL.UTF-8");
    app::CommandLine options;
    testing::internal::CaptureStdout();
    EXPECT_EQ(app::RunPrintProgress(options), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("stars_total: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("language: pl\n"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(StoreFile()));
}

}  // namespace
