/*
 * Checks that saved progress survives from one start of the game to the next, and that printing it
 * changes nothing on disk. The first test writes through an SQLite store, closes it and reads the
 * file back through a second one. The others describe a store held in memory, or run the print
 * command on folders in various states and compare the folder's files byte by byte before and
 * after.
 */
#include "app/tools/print_progress.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/backends/sqlite_preferences.h"
#include "platform/data_folder.h"
#include "platform/log.h"
#include "progression/progress_world.h"
#include "support/locale_environment.h"

namespace {

namespace fs = std::filesystem;

class SavedProgressTest : public testing::Test {
protected:
    // The folder found when none is named on the command line, the same one the print command uses
    // when its options are left at their defaults.
    fs::path StoreFile() const {
        return platform::DataFolder::Resolve(std::nullopt) / platform::SqlitePreferences::FileName;
    }
};

// One start of the game earns, chooses and switches; the next start reads it all back.
TEST_F(SavedProgressTest, AStoreWrittenByOneRunIsReadBackByTheNext) {
    const fs::path file = StoreFile();
    {
        // The inner scope closes this store before the file is opened again below, so the second
        // half reads what reached the file. The store is declared before the world and therefore
        // outlives it.
        platform::SqlitePreferences store(file);
        ASSERT_TRUE(store.persistent());
        progress_test::ProgressWorld world;
        platform::Preferences::SetStore(&store);
        game::AccountData& account = world.FullGame();
        // These results earn 3 distance, 5 score and 2 time stars, 10 in all; the second half
        // expects the same numbers from the file.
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
    // Row 1 is the score and index 4 its fifth star, the last one earned above, so its date must
    // be the world's fixed time.
    EXPECT_EQ(account.AchievementUnlockDate[1][4], now);
    EXPECT_EQ(account.SortedAchievements.size(), 10u + 3u);
}

TEST_F(SavedProgressTest, DescribeProgress_PrintsWhatTheGameWouldLoadAndWritesNothing) {
    platform::MemoryPreferences store;
    store.SetInt("stars0", 4);
    for (int i = 0; i < 4; ++i) {
        // None of the four dates can be read, yet the output below still counts four distance
        // stars: a bad date does not cost the star.
        store.SetString(game::AccountData::GetStarDateKey(0, i), "not a date");
    }
    store.SetInt("stars2", 1);
    store.SetString("starDate2_0", "2026-01-01T00:00:00Z");
    store.SetInt("selectedCar", 1);
    // Neither 0 nor 1, and printed as off below; sound has no entry at all and is printed as on.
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
    // The number of entries and one of the unreadable dates show that nothing was added or
    // repaired. The language line says en while the game's own selected language stays PL, so
    // describing a store does not apply it.
    EXPECT_EQ(store.size(), entries);
    EXPECT_EQ(store.GetString("starDate0_0"), "not a date");
    EXPECT_EQ(game::LocalizationManager::selectedLanguage, game::Language::PL);
}

TEST_F(SavedProgressTest, PrintProgress_LeavesAFolderWithoutAStoreWithoutOne) {
    // With no store to name a language, the printed one follows this locale.
    const test_support::LocaleEnvironment polish(nullptr, nullptr, "pl_PL.UTF-8");
    app::CommandLine options;
    testing::internal::CaptureStdout();
    EXPECT_EQ(app::RunPrintProgress(options), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("stars_total: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("language: pl\n"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(StoreFile()));
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Every file of the folder with its bytes; empty for a folder that is not there.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    // With the error code passed in, a missing folder ends the loop at once where the plain form
    // would throw. The map sorts by name, so the order of listing does not affect the comparison.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        files[entry.path().filename().string()] = ReadBytes(entry.path());
    }
    return files;
}

// A failed assertion leaves only this helper, not the test that called it.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);
}

// Sets no journal mode, so SQLite uses its default rollback journal and there is no -wal file
// beside the database.
constexpr const char* kOldStore =
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)"
    " WITHOUT ROWID; PRAGMA user_version = 1;"
    "INSERT INTO preferences VALUES ('stars0', 'int', 2), ('selectedCar', 'int', 1);";

TEST(PrintProgressOfAFolder, ReportsWhatItFindsAndWritesNothing) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> make;
        std::vector<std::string> lines;  // expected among the output
    };
    const auto store = [](const fs::path& folder) { return folder / "preferences.sqlite"; };
    const Case cases[] = {
        {"no folder", [](const fs::path&) {}, {"stars_total: 0", "store: missing"}},
        {"an empty folder",
         [](const fs::path& folder) { fs::create_directories(folder); },
         {"stars_total: 0", "store: missing"}},
        {"a damaged store",
         [&](const fs::path& folder) {
             fs::create_directories(folder);
             std::ofstream(store(folder)) << "not a database at all, not even close to one...";
         },
         {"stars_total: 0", "store: damaged", "store_problem: file is not a database"}},
        {"a store with a rollback journal",
         [&](const fs::path& folder) {
             fs::create_directories(folder);
             RunSql(store(folder), kOldStore);
         },
         {"stars_distance: 2", "selected_car: 1", "store: ok"}},
        {"a store whose -wal holds the last writes",
         [&](const fs::path& folder) {
             fs::create_directories(folder);
             {
                 // Closed before the fork, because an SQLite connection must not be carried into a
                 // child process.
                 platform::SqlitePreferences healthy(store(folder));
                 healthy.SetInt("stars2", 1);
             }
             const pid_t child = fork();
             if (child == 0) {
                 // Never deleted, and _exit runs no destructors or exit handlers. An orderly close
                 // would move the -wal contents into the database and remove the file; this way
                 // selectedCar 3 stays in the -wal alone.
                 auto* killed = new platform::SqlitePreferences(store(folder));
                 killed->SetInt("selectedCar", 3);
                 _exit(0);  // never closed, as by a kill
             }
             // The child must be finished before the folder is recorded.
             waitpid(child, nullptr, 0);
             // SQLite can rebuild the -shm index from the -wal. With it gone, a reader that
             // recreated it in this folder would show up as an extra file in the comparison.
             fs::remove(fs::path(store(folder).string() + "-shm"));
         },
         {"stars_time: 1", "selected_car: 3", "store: ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // mkdtemp replaces the X characters in place, so this has to be a writable string. The
        // data folder is a child of the new directory, which lets the "no folder" case start
        // without one.
        std::string pattern = (fs::temp_directory_path() / "roadwise-print-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        const fs::path folder = fs::path(pattern) / "data";
        c.make(folder);
        const auto before = Contents(folder);
        app::CommandLine options;
        options.dataDir = folder.string();
        platform::LogCapture log;
        testing::internal::CaptureStdout();
        // Success is expected in every case, the missing and the damaged store included.
        EXPECT_EQ(app::RunPrintProgress(options), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        for (const std::string& line : c.lines) {
            EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << " in\n" << out;
        }
        EXPECT_EQ(Contents(folder), before);
        // The comparison above sees a missing folder and an empty one as the same, so a folder
        // created by the command is caught here.
        EXPECT_EQ(fs::exists(folder), std::string_view(c.name) != "no folder");
        fs::remove_all(pattern);
    }
}

}  // namespace
