/*
 * Checks the SQLite preference store against real files: what survives a reopen, what happens to a
 * file it cannot use, and what a killed process leaves behind. The fixture supplies a folder and
 * the store's path; a test opens a store there, or first plants bytes or a foreign database at
 * that path. In the damage tests the opening itself is under test: the unusable file is moved
 * aside under a time stamp, a warning is logged and an empty store takes its place. The clock is
 * overridden where an exact stamp is compared.
 */
#include "platform/backends/sqlite_preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/data_folder.h"
#include "platform/date_time.h"
#include "platform/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a comparison with non-empty bytes also
// fails when the file is missing.
std::string ReadBytes(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are in the file before a test opens a store on it. The parent folder must exist.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// "preferences.sqlite.damaged-" followed by a compact UTC stamp such as 20261223T140509Z.
bool IsDamagedName(std::string_view name) {
    constexpr std::string_view prefix = "preferences.sqlite.damaged-";
    // A pattern, not a date: each '0' stands for one digit, while 'T' and 'Z' must match as they
    // are. The size check beforehand makes indexing past the prefix valid and rejects a name with
    // anything after the stamp.
    constexpr std::string_view stamp = "00000000T000000Z";
    if (!name.starts_with(prefix) || name.size() != prefix.size() + stamp.size()) {
        return false;
    }
    for (size_t i = 0; i < stamp.size(); ++i) {
        const char c = name[prefix.size() + i];
        if (stamp[i] == '0' ? (c < '0' || c > '9') : c != stamp[i]) {
            return false;
        }
    }
    return true;
}

// Creates the database if the path is empty. The ASSERT macros return from the enclosing function,
// which is why this one is void; a failure here is recorded but does not by itself stop the
// calling test.
void RunSql(const fs::path& path, const char* sql) {
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);
}

class SqliteStore : public testing::Test {
protected:
    void SetUp() override {
        folder_ = DataFolder::Resolve(std::nullopt);
        file_ = folder_ / SqlitePreferences::FileName;
    }
    fs::path folder_;
    fs::path file_;
};

TEST_F(SqliteStore, ValuesSurviveCloseAndReopen) {
    {
        // The inner scope destroys this store before the next one opens, so the values below must
        // come from the file and not from a live object.
        SqlitePreferences store(file_);
        ASSERT_TRUE(store.persistent());
        store.SetInt("stars0", 3);
        store.SetFloat("volume", 0.75f);
        store.SetString("starDate0_2", "2026-12-23T14:05:09Z");
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
        store.SetInt("stars0", 4);
    }
    LogCapture log;
    const SqlitePreferences reopened(file_);
    EXPECT_TRUE(reopened.persistent());
    EXPECT_EQ(reopened.GetInt("stars0"), 4);
    EXPECT_EQ(reopened.GetFloat("volume"), 0.75f);
    EXPECT_EQ(reopened.GetString("starDate0_2"), "2026-12-23T14:05:09Z");
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(SqliteStore, EveryWriteIsVisibleToAnotherConnectionAtOnce) {
    SqlitePreferences writer(file_);
    writer.SetInt("selectedCar", 5);
    // Opened while the writer is still open. The deletion comes after this opening, so a reader
    // that served values copied at start-up would fail the last check.
    const SqlitePreferences reader(file_);
    EXPECT_EQ(reader.GetInt("selectedCar"), 5);
    writer.DeleteAll();
    EXPECT_FALSE(reader.HasKey("selectedCar"));
}

// Two games on one folder each raise a count from what they loaded: the higher stays.
TEST_F(SqliteStore, TwoGamesOnOneFolderNeverLowerEachOthersCount) {
    SqlitePreferences first(file_);
    SqlitePreferences second(file_);
    const struct {
        SqlitePreferences* game;
        int32_t raise;
        int32_t expected;
    } steps[] = {{&first, 5, 5}, {&second, 3, 5}, {&second, 6, 6}, {&first, 6, 6}, {&first, 2, 6}};
    for (const auto& step : steps) {
        step.game->RaiseInt("stars0", step.raise);
        EXPECT_EQ(first.GetInt("stars0"), step.expected) << "raised to " << step.raise;
        EXPECT_EQ(second.GetInt("stars0"), step.expected) << "raised to " << step.raise;
    }
    EXPECT_TRUE(first.persistent() && second.persistent());
}

TEST_F(SqliteStore, UsesAWriteAheadJournal) {
    // The store must still be open when the journal is looked for, because SQLite normally removes
    // the -wal file when the last connection closes.
    SqlitePreferences store(file_);
    store.SetInt("music", 1);
    EXPECT_TRUE(fs::exists(fs::path(file_.string() + "-wal")));
}

// One way to spoil the path: the name becomes the test's suffix, and the function runs before any
// store under test is opened.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> damage;
};

class DamagedStore : public SqliteStore, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStore, IsMovedAsideReportedOnceAndReplacedByAnEmptyStore) {
    GetParam().damage(file_);
    // One case puts a folder at the path. It has no bytes to compare, so only the existence of its
    // moved copy is checked.
    const bool wasFile = fs::is_regular_file(file_);
    const std::string original = wasFile ? ReadBytes(file_) : "";
    // This second is 2026-12-23T14:05:09Z, which gives the suffix 20261223T140509Z expected below.
    DateTime::OverrideNow(1798034709);
    LogCapture log;
    {
        SqlitePreferences store(file_);
        // The constructor has already taken its stamp. Resetting here, ahead of the first ASSERT,
        // keeps a failure from leaving the clock fixed for later tests.
        DateTime::OverrideNow(std::nullopt);
        ASSERT_TRUE(store.persistent());
        EXPECT_FALSE(store.HasKey("stars0"));
        store.SetInt("stars0", 2);

        ASSERT_TRUE(store.damagedCopy().has_value());
        EXPECT_EQ(*store.damagedCopy(), fs::path(file_.string() + ".damaged-20261223T140509Z"));
        EXPECT_TRUE(fs::exists(*store.damagedCopy()));
        if (wasFile) {
            EXPECT_EQ(ReadBytes(*store.damagedCopy()), original);
        }
    }
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
    EXPECT_NE(log.entries()[0].message.find("damaged"), std::string::npos);
    EXPECT_NE(log.entries()[0].message.find(".damaged-20261223T140509Z"), std::string::npos);
    // An integrity check finding several problems reports them on one line.
    EXPECT_EQ(log.entries()[0].message.find('\n'), std::string::npos) << log.entries()[0].message;

    // The same capture is still running, so the unchanged count of one shows that the replacement
    // opens without a second warning.
    const SqlitePreferences reopened(file_);
    EXPECT_EQ(reopened.GetInt("stars0"), 2);
    EXPECT_FALSE(reopened.damagedCopy().has_value());
    EXPECT_EQ(log.entries().size(), 1u);
}

// 300 entries come to 60,000 characters of values, enough to spread over many pages. The store
// closes on return, when SQLite normally moves the journal's content into the main file, so
// callers can damage that file directly.
void FillStore(const fs::path& file, int32_t entries) {
    SqlitePreferences store(file);
    for (int32_t i = 0; i < entries; ++i) {
        store.SetString("entry" + std::to_string(i), std::string(200, 'x'));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStore,
    testing::Values(
        DamageCase{"Garbage",
                   [](const fs::path& file) {
                       // The explicit length is needed because the first byte is zero: a string
                       // built from the bare literal would end there and be empty.
                       WriteBytes(file, std::string("\x00\x13\xff garbage, not a database", 28) +
                                            std::string(5000, '\x7f'));
                   }},
        DamageCase{"Text", [](const fs::path& file) { WriteBytes(file, "stars0=3\n"); }},
        DamageCase{"AnotherApplicationsDatabase",
                   [](const fs::path& file) {
                       // A sound SQLite file, so nothing but its tables can show that it is not a
                       // preference store.
                       RunSql(file, "CREATE TABLE scores (name TEXT, points INTEGER);");
                   }},
        DamageCase{"WrongColumns",
                   [](const fs::path& file) {
                       // Here the table name fits and only the columns differ, so checking for the
                       // table alone would not be enough.
                       RunSql(file, "CREATE TABLE preferences (name TEXT, number INTEGER);");
                   }},
        DamageCase{"Truncated",
                   [](const fs::path& file) {
                       FillStore(file, 300);
                       // The beginning survives, so the file still looks like a database while its
                       // later pages are gone.
                       fs::resize_file(file, fs::file_size(file) / 2);
                   }},
        DamageCase{"OverwrittenPages",
                   [](const fs::path& file) {
                       FillStore(file, 300);
                       std::string bytes = ReadBytes(file);
                       // Writes 64 bytes at offsets 4196, 8292 and so on, one patch in each
                       // 4096-byte block after the first. The first block holds SQLite's file
                       // header and stays whole, so the damage lies deeper than the file's opening
                       // bytes.
                       for (size_t i = 4096 + 100; i < bytes.size(); i += 4096) {
                           bytes.replace(i, 64, std::string(64, '\x55'));
                       }
                       WriteBytes(file, bytes);
                   }},
        DamageCase{"AFolderInItsPlace",
                   [](const fs::path& file) { fs::create_directories(file / "inside"); }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(SqliteStore, DamagedStoreTakesItsJournalFilesAlong) {
    WriteBytes(file_, "not a database at all, certainly not");
    // Journal files left beside a new database could be taken for its own, so they have to move
    // together with the file they belong to.
    WriteBytes(file_.string() + "-wal", "stale journal");
    WriteBytes(file_.string() + "-shm", "stale index");
    LogCapture log;
    const SqlitePreferences store(file_);
    ASSERT_TRUE(store.damagedCopy().has_value());
    const std::string aside = store.damagedCopy()->string();
    EXPECT_EQ(ReadBytes(aside + "-wal"), "stale journal");
    EXPECT_TRUE(fs::exists(aside + "-shm"));
    // The clock is not overridden in this test, so only the shape of the name can be checked.
    EXPECT_TRUE(IsDamagedName(fs::path(aside).filename().string())) << aside;
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(SqliteStore, TwoDamagedStoresInOneSecondKeepBothCopies) {
    DateTime::OverrideNow(1798034709);
    LogCapture log;
    WriteBytes(file_, "first damaged store, definitely garbage");
    { const SqlitePreferences store(file_); }
    // The first store has closed and left a fresh database at this path; these bytes overwrite it,
    // so the second opening finds damage within the same stamped second.
    WriteBytes(file_, "second damaged store, more garbage");
    const SqlitePreferences store(file_);
    DateTime::OverrideNow(std::nullopt);
    ASSERT_TRUE(store.damagedCopy().has_value());
    // The second copy's name is asked of the store because the plain stamped name is already taken
    // by the first, which the next check finds untouched.
    EXPECT_EQ(ReadBytes(*store.damagedCopy()), "second damaged store, more garbage");
    EXPECT_EQ(ReadBytes(file_.string() + ".damaged-20261223T140509Z"),
              "first damaged store, definitely garbage");
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST_F(SqliteStore, FallsBackToMemoryWhenNoStoreCanBeCreated) {
    // A regular file stands where a folder would be needed, so nothing can be created beneath it,
    // whatever the permissions.
    WriteBytes(folder_ / "plain-file", "x");
    LogCapture log;
    SqlitePreferences store(folder_ / "plain-file" / SqlitePreferences::FileName);
    EXPECT_FALSE(store.persistent());
    store.SetInt("selectedCar", 3);
    EXPECT_EQ(store.GetInt("selectedCar"), 3);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    EXPECT_NE(log.entries()[0].message.find("memory"), std::string::npos);
}

// The backend's real test: a process killed in the middle of writing leaves a store that opens
// cleanly and holds exactly the writes committed before the kill, in order.
TEST_F(SqliteStore, ProcessKilledMidWriteLeavesAConsistentPrefix) {
    int32_t written = 0;
    for (int32_t round = 0; round < 3; ++round) {
        // The child uses this pipe to tell the parent that enough writes are done, so the kill
        // does not depend on timing.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            SqlitePreferences store(file_);
            // Continues from the stored count, so later rounds write onto a store that has already
            // survived a kill. The loop has no exit; only the signal ends the child.
            for (int32_t i = store.GetInt("count");; ++i) {
                store.SetString("entry" + std::to_string(i), std::to_string(i * 7));
                store.SetInt("count", i + 1);
                // The child holds the value of written from the moment of the fork. In the first
                // round the byte goes out at i = 50, after a count of 51 is stored, which is why
                // the parent expects more than 50.
                if (i == written + 50) {
                    const char signal = 'x';
                    (void)!write(ready[1], &signal, 1);
                }
            }
        }
        // With the parent's write end closed, a child that dies early makes the read return 0 and
        // fail the test instead of blocking it.
        close(ready[1]);
        char signal = 0;
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(ready[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        LogCapture log;
        // Opened only after waitpid has confirmed the child's end, and closed at the end of the
        // round, so no open SQLite connection is carried into the next fork.
        const SqlitePreferences store(file_);
        EXPECT_TRUE(store.persistent());
        EXPECT_FALSE(store.damagedCopy().has_value());
        EXPECT_TRUE(log.entries().empty());
        // The default of -1 makes a lost count fail the next check.
        const int32_t count = store.GetInt("count", -1);
        ASSERT_GT(count, written + 50);
        for (int32_t i = 0; i < count; ++i) {
            ASSERT_EQ(store.GetString("entry" + std::to_string(i)), std::to_string(i * 7)) << i;
        }
        // The entry is written before the count, so at most one entry runs ahead of it.
        EXPECT_FALSE(store.HasKey("entry" + std::to_string(count + 1)));
        written = count;
    }
}

}  // namespace
}  // namespace platform
