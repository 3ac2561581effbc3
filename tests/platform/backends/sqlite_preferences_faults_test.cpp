// The preference store in trouble that is not damage: a full disk, failing reads and writes,
// no permission, a read-only file or folder, a journal left by a killed first start. The saved
// values must survive every one of them untouched.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/sqlite_preferences.h"
#include "platform/data_folder.h"
#include "platform/log.h"
#include "support/faulty_sqlite_vfs.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Serves as both user and group id. The cases hand files to it with chown, and DropRootIfRoot
// turns the child into it.
constexpr uid_t kNobody = 65534;

// A file that cannot be opened gives an empty string, not an error, so permissions must be
// restored before contents are compared.
std::string ReadBytes(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A set makes the comparison independent of the order in which the folder is read.
std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The store is closed on return, so these two values are in the file before a test makes trouble.
// Tests look for 3 stars and this date as proof that the save survived.
void SaveProgress(const fs::path& file) {
    SqlitePreferences store(file);
    ASSERT_TRUE(store.persistent());
    store.SetInt("stars0", 3);
    store.SetString("starDate0_0", "2026-12-23T14:05:09Z");
}

// Collects what went wrong where gtest cannot see it: in a child process.
class Checks {
public:
    // Passing checks add nothing, so an empty report means success. Each failure adds one line, in
    // the order the checks ran.
    void operator()(bool ok, std::string_view what) {
        if (!ok) {
            report_ += std::string(what) + "\n";
        }
    }
    std::string report_;
};

// Runs body in a child process (so it may drop privileges or mount a file system of its own)
// and returns its report: empty when every check held, "SKIP: why" when the child could not set
// itself up.
std::string InChild(const std::function<void(Checks&)>& body) {
    int pipeEnds[2];
    // The pipe has to exist before the fork, so that both processes hold its ends.
    if (pipe(pipeEnds) != 0) {
        return "pipe failed";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        Checks checks;
        body(checks);
        const std::string& report = checks.report_;
        size_t written = 0;
        // write may take only part of the text, so the loop goes on from where it stopped.
        while (written < report.size()) {
            const ssize_t n = write(pipeEnds[1], report.data() + written, report.size() - written);
            if (n <= 0) {
                break;
            }
            written += static_cast<size_t>(n);
        }
        // _exit skips the exit handlers and buffered output copied from the parent, which would
        // otherwise run or be printed twice.
        _exit(0);
    }
    // read reports the end only when no write end is open, so keeping this one would leave the
    // parent waiting forever.
    close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    ssize_t n = 0;
    // Reading comes before waitpid: a report larger than the pipe's buffer would block the child
    // in write while the parent waited for it to exit.
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        report.append(buffer, static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A crash may leave an empty report, which would pass for success, so an abnormal end adds a
    // line of its own.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        report += "the child process died\n";
    }
    return report;
}

// Root may read and write whatever it likes, so the permission cases run as nobody then.
bool DropRootIfRoot(Checks& check) {
    if (geteuid() != 0) {
        return true;
    }
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. The chain stops at the first step that fails, and the caller must then return
    // without checking anything.
    const bool dropped = setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
    check(dropped, "SKIP: cannot become nobody");
    return dropped;
}

void CheckOneLineAbout(Checks& check, const LogCapture& log, const fs::path& file) {
    // Called after a session with several failed writes, this also proves that the store reports
    // its trouble once and not for each write.
    check(log.entries().size() == 1, "expected exactly one log line");
    // The missing line is already reported; returning here keeps entries()[0] from reading an
    // empty list.
    if (log.entries().empty()) {
        return;
    }
    const std::string& line = log.entries()[0].message;
    check(log.entries()[0].level == LogLevel::Error, "the line is not an error: " + line);
    check(line.find('\n') == std::string::npos, "the report spans several lines: " + line);
    check(line.find(file.string()) != std::string::npos, "the report names no file: " + line);
    // The player has to learn that this session lives in memory only, and must not be told that
    // the save is damaged.
    check(line.find("memory") != std::string::npos, "the report does not say memory: " + line);
    check(line.find("damaged") == std::string::npos, "the report calls it damaged: " + line);
}

// The folder is made world-readable so that nobody can reach it.
class StoreInTrouble : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "roadwise-store-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // mkdtemp creates the folder with mode 0700, which would shut out a child that has become
        // nobody.
        fs::permissions(folder_, fs::perms(0755));
        // Only the path is set; the file does not exist until a test saves something.
        file_ = folder_ / SqlitePreferences::FileName;
    }
    void TearDown() override {
        std::error_code error;
        // Deleting entries needs write permission on the folder, which some cases take away. The
        // error_code forms keep a missing file from throwing during cleanup.
        fs::permissions(folder_, fs::perms(0755), error);
        fs::permissions(file_, fs::perms(0644), error);
        fs::remove_all(folder_, error);
    }
    static void Expect(const std::string& report) {
        // Only the start of the report is looked at, so a SKIP line must be the child's first
        // failure. The skip leaves this function alone; the caller's remaining lines still run.
        if (report.starts_with("SKIP:")) {
            GTEST_SKIP() << report;
        }
        EXPECT_EQ(report, "");
    }

    fs::path folder_;
    fs::path file_;
};

struct TroubleCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Puts the trouble in place; root says whether the check will run as nobody.
    std::function<void(const fs::path& folder, const fs::path& file, bool root)> cause;
    // When false, the store must answer as if nothing were saved: GetInt("stars0", -1) gives -1
    // instead of 3.
    bool valuesReadable;
    std::set<std::string> extraFiles = {};  // left beside the store by the cause itself
};

// A game killed after a write leaves that write in the -wal; with the -shm index gone too, a
// read-only folder allows no index to be made for it.
void LeaveAnUnindexedJournal(const fs::path& file) {
    const pid_t child = fork();
    if (child == 0) {
        // Never deleted, because a clean close would move the journal's content into the main file
        // and remove the journal. The 4 must exist in the -wal alone, so that reading it proves
        // the journal was used.
        auto* store = new SqlitePreferences(file);
        store->SetInt("selectedCar", 4);
        _exit(0);  // never closed, as by a kill
    }
    // The writer must be gone before its files are touched.
    waitpid(child, nullptr, 0);
    fs::remove(fs::path(file.string() + "-shm"));
    // An empty journal would make the cases built on this pass without testing anything.
    ASSERT_GT(fs::file_size(fs::path(file.string() + "-wal")), 0u);
}

// gtest finds this by the type of its argument and prints the name in place of the struct's raw
// bytes.
void PrintTo(const TroubleCase& trouble, std::ostream* out) {
    *out << trouble.name;
}

class UnwritableStore : public StoreInTrouble, public testing::WithParamInterface<TroubleCase> {};

TEST_P(UnwritableStore, KeepsTheFileAsItIsReadsWhatItCanAndPlaysTheSessionFromMemory) {
    SaveProgress(file_);
    // Taken after the store is closed and before the trouble starts, so any later difference comes
    // from the store under test.
    const std::string before = ReadBytes(file_);
    // Asked in the parent, since the child gives up root before it opens the store.
    const bool root = geteuid() == 0;
    GetParam().cause(folder_, file_, root);
    const bool readable = GetParam().valuesReadable;

    Expect(InChild([&](Checks& check) {
        if (!DropRootIfRoot(check)) {
            return;
        }
        // The second start shows that the first left nothing behind: stars0 must read 3 again
        // although the first session set it to 7.
        for (int32_t start = 0; start < 2; ++start) {
            LogCapture log;
            SqlitePreferences store(file_);
            check(!store.persistent(), "the store claims to persist");
            check(!store.damagedCopy().has_value(), "the store was moved aside");
            // The default of -1 cannot be mistaken for a saved value, so it tells "not read" from
            // "read".
            check(store.GetInt("stars0", -1) == (readable ? 3 : -1), "stars0 was not read");
            check(store.HasKey("starDate0_0") == readable, "starDate0_0 was not read");
            // A change holds for the session, though it cannot be saved.
            store.SetInt("stars0", 7);
            check(store.GetInt("stars0") == 7, "SetInt then GetInt lost the new value");
            store.SetString("starDate0_1", "2026-12-24T08:00:00Z");
            check(store.GetString("starDate0_1") == "2026-12-24T08:00:00Z", "SetString lost");
            store.DeleteKey("starDate0_0");
            check(!store.HasKey("starDate0_0"), "DeleteKey did not hold");
            // Checked last, so that the start and the three changes after it together account for
            // one line.
            CheckOneLineAbout(check, log, file_);
        }
    }));
    std::set<std::string> expected = GetParam().extraFiles;
    expected.insert(std::string(SqlitePreferences::FileName));
    EXPECT_EQ(Listing(folder_), expected);
    // Without this an unreadable file would come back as empty bytes and look changed.
    fs::permissions(file_, fs::perms(0644));
    EXPECT_EQ(ReadBytes(file_), before);
}

// Each case has to work for both kinds of user. Modes do not hold root back, so when the tests run
// as root the cases rely on who owns the file or folder, and the check runs as nobody.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableStore,
    testing::Values(TroubleCase{"UnreadableFile",
                                [](const fs::path& folder, const fs::path& file, bool root) {
                                    if (root) {
                                        // nobody now owns the folder and could create files in it,
                                        // which leaves the file's own mode as the only obstacle.
                                        ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
                                    }
                                    fs::permissions(file, fs::perms::none);
                                },
                                false},
                    TroubleCase{"ReadOnlyFolder",
                                [](const fs::path& folder, const fs::path& file, bool root) {
                                    if (root) {
                                        // nobody may write the file, but the folder still belongs
                                        // to root, so no journal can be created beside it.
                                        ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
                                    } else {
                                        fs::permissions(folder, fs::perms(0555));
                                    }
                                },
                                true},
                    TroubleCase{"ReadOnlyFile",
                                [](const fs::path& folder, const fs::path& file, bool root) {
                                    if (root) {
                                        ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
                                    }
                                    // The file still belongs to root or to the test's user, and
                                    // this mode lets others read it but not write it.
                                    fs::permissions(file, fs::perms(0444));
                                },
                                true},
                    TroubleCase{"ReadOnlyFolderAfterAKill",
                                [](const fs::path& folder, const fs::path& file, bool root) {
                                    // This must come before the folder is closed, because it
                                    // writes to the store and deletes the index.
                                    LeaveAnUnindexedJournal(file);
                                    if (root) {
                                        ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
                                    } else {
                                        fs::permissions(folder, fs::perms(0555));
                                    }
                                },
                                true,
                                {"preferences.sqlite-wal"}}),
    [](const testing::TestParamInfo<TroubleCase>& info) { return info.param.name; });

// A file system of 512 KiB of its own, filled to the last byte while the game is away.
TEST_F(StoreInTrouble, AFullDiskKeepsTheSavedGameForWhenSpaceIsFreed) {
    Expect(InChild([&](Checks& check) {
        // The child gets its own view of the mounts, made private first so that the small file
        // system does not spread to the parent. It vanishes with the child. Without the right to
        // do this, the test is skipped.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=512k") != 0) {
            check(false, "SKIP: cannot mount a small file system here");
            return;
        }
        SaveProgress(file_);
        const std::string before = ReadBytes(file_);
        const fs::path filler = folder_ / "filler";
        {
            const int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string block(4096, 'f');
            // Whole blocks fill the disk until none fits, then single bytes use up what is left,
            // so that not even a small write can succeed.
            while (write(fd, block.data(), block.size()) > 0) {
            }
            while (write(fd, block.data(), 1) > 0) {
            }
            close(fd);
        }
        // A second start on the full disk must find the same save, so the first may not have
        // spoilt it.
        for (int32_t start = 0; start < 2; ++start) {
            LogCapture log;
            SqlitePreferences store(file_);
            check(!store.damagedCopy().has_value(), "the store was moved aside");
            check(store.GetInt("stars0") == 3, "stars0 was not read");
            store.SetInt("stars1", 1);
            check(store.GetInt("stars1") == 1, "SetInt then GetInt lost the new value");
            // 64 KiB is far more than the two small values already saved, so storing it needs
            // space the disk does not have.
            store.SetString("starDate1_0", std::string(64 * 1024, 'd'));
            check(store.GetString("starDate1_0").size() == 64 * 1024, "SetString lost");
            check(log.entries().size() == 1, "expected one log line");
            check(log.Contains(file_.string()) && !log.Contains("damaged"),
                  "the log does not report the full disk plainly");
        }
        const std::set<std::string> expected{std::string(SqlitePreferences::FileName), "filler"};
        // This looks only for extra names. A store that had vanished is caught below, where its
        // bytes would read as empty.
        for (const std::string& name : Listing(folder_)) {
            check(expected.contains(name), "an extra file was left: " + name);
        }
        check(ReadBytes(file_) == before, "the file changed");

        fs::remove(filler);
        LogCapture log;
        SqlitePreferences store(file_);
        // Once the filler is gone the next start must save normally, with no trace of the earlier
        // trouble to hold it back.
        check(store.persistent(), "the store does not persist once space is free");
        check(store.GetInt("stars0") == 3, "the saved game is gone once space is free");
        check(log.entries().empty(), "the healthy store reported something");
    }));
}

// Sessions that begin well and then meet a failing disk.
TEST_F(StoreInTrouble, AFailedWriteKeepsTheNewValueForTheSession) {
    SaveProgress(file_);
    {
        // Declared before the store, so it is destroyed after it and outlives every access the
        // store makes.
        platform_test::FaultySqliteVfs disk;
        LogCapture log;
        SqlitePreferences store(file_);
        ASSERT_TRUE(store.persistent());
        // Set only after the store has opened well, so the failure meets a session that was
        // persistent until now.
        disk.writeError = SQLITE_FULL;
        store.SetInt("stars0", 4);
        store.SetInt("selectedCar", 2);
        store.DeleteKey("starDate0_0");
        EXPECT_FALSE(store.persistent());
        EXPECT_EQ(store.GetInt("stars0"), 4);
        EXPECT_EQ(store.GetInt("selectedCar"), 2);
        EXPECT_FALSE(store.HasKey("starDate0_0"));
        // Three changes were made on the failing disk, yet only one line may be logged.
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_NE(log.entries()[0].message.find("full"), std::string::npos)
            << log.entries()[0].message;
        // The disk works again before the store closes, so the old values found below show that
        // closing did not write the session's changes after all.
        disk.writeError = SQLITE_OK;
    }
    const SqlitePreferences reopened(file_);
    EXPECT_EQ(reopened.GetInt("stars0"), 3);
    EXPECT_TRUE(reopened.HasKey("starDate0_0"));
    EXPECT_FALSE(reopened.damagedCopy().has_value());
}

// A read-only folder whose -wal holds the last session's writes: the game reads them from a
// private copy; where it cannot make one, it reads the older values and says so.
TEST_F(StoreInTrouble, AReadOnlyFolderGivesTheNewestValuesItsJournalHolds) {
    SaveProgress(file_);
    LeaveAnUnindexedJournal(file_);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(file_.c_str(), kNobody, kNobody), 0);
    } else {
        fs::permissions(folder_, fs::perms(0555));
    }
    // The journal holds the only copy of the last write, so its bytes are compared as well as its
    // presence.
    const std::string wal = ReadBytes(fs::path(file_.string() + "-wal"));
    Expect(InChild([&](Checks& check) {
        if (!DropRootIfRoot(check)) {
            return;
        }
        const struct {
            const char* temporaryFolder;
            int32_t selectedCar;
            bool saysNotNewest;
        } cases[] = {{"/tmp", 4, false}, {"/nonexistent-roadwise-folder", 0, true}};
        for (const auto& c : cases) {
            // Set in the child, so the parent's environment stays as it was.
            setenv("TMPDIR", c.temporaryFolder, 1);
            LogCapture log;
            SqlitePreferences store(file_);
            const std::string where = std::string(" (temporary folder ") + c.temporaryFolder + ")";
            check(store.GetInt("selectedCar") == c.selectedCar, "selectedCar" + where);
            // This value was in the main file before the kill, so it must be readable with or
            // without the private copy.
            check(store.GetInt("stars0") == 3, "stars0 was not read" + where);
            CheckOneLineAbout(check, log, file_);
            check(log.Contains("newest") == c.saysNotNewest,
                  "the log line is wrong about the newest values" + where);
        }
    }));
    // No -shm index and no copy may remain in the folder, and the journal must still be there for
    // a later start that can write.
    EXPECT_EQ(Listing(folder_), (std::set<std::string>{std::string(SqlitePreferences::FileName),
                                                       "preferences.sqlite-wal"}));
    EXPECT_EQ(ReadBytes(fs::path(file_.string() + "-wal")), wal);
}

// Texts written together (the moments loading repaired) are one transaction: a disk that
// fails at any write of it leaves all of them or none.
TEST_F(StoreInTrouble, TextsWrittenTogetherAreAllKeptOrNoneWhenTheDiskFailsMidway) {
    SaveProgress(file_);
    // The three texts come to 9000 bytes, more than two pages of the usual 4096, so the
    // transaction has several writes at which it can fail.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"starDate1_0", std::string(3000, 'a')},
        {"starDate1_1", std::string(3000, 'b')},
        {"starDate1_2", std::string(3000, 'c')}};
    std::set<size_t> outcomes;
    // The failure point moves from the first write to the 39th in steps of two, so early rounds
    // break inside the transaction and late ones may let it finish.
    for (int32_t writes = 0; writes < 40; writes += 2) {
        SCOPED_TRACE(testing::Message() << writes << " writes succeed");
        {
            // Clears what an earlier round managed to save, or its texts would count as kept in
            // this one. The block closes this store before the failing disk takes over.
            SqlitePreferences healthy(file_);
            for (const auto& entry : entries) {
                healthy.DeleteKey(entry.first);
            }
        }
        {
            platform_test::FaultySqliteVfs disk;
            LogCapture log;
            SqlitePreferences store(file_);
            ASSERT_TRUE(store.persistent());
            disk.writeError = SQLITE_IOERR_WRITE;
            // Set after opening, so that the writes let through are counted from here and not
            // spent on the start.
            disk.writesBeforeError = writes;
            store.SetStrings(entries);
            // Whatever reached the disk, the session holds them all.
            for (const auto& [key, value] : entries) {
                EXPECT_EQ(store.GetString(key), value) << key;
            }
            disk.writeError = SQLITE_OK;
        }
        const SqlitePreferences reopened(file_);
        size_t kept = 0;
        for (const auto& [key, value] : entries) {
            kept += reopened.GetString(key) == value ? 1 : 0;
        }
        // A count of 1 or 2 would mean that a part of the transaction had reached the file.
        EXPECT_TRUE(kept == 0 || kept == entries.size()) << kept << " of the texts were kept";
        EXPECT_EQ(reopened.GetInt("stars0"), 3);
        outcomes.insert(kept);
    }
    // Both results must have occurred. If only 0 or only 3 turned up, the range of failure points
    // would have missed one side and the rounds would prove little.
    EXPECT_EQ(outcomes, (std::set<size_t>{0, entries.size()}));
}

TEST_F(StoreInTrouble, AnIoErrorAtStartUpIsNotDamage) {
    SaveProgress(file_);
    const std::string before = ReadBytes(file_);
    {
        platform_test::FaultySqliteVfs disk;
        // Set before the store opens, so its very first reads fail although the file itself is
        // sound.
        disk.readError = SQLITE_IOERR_READ;
        LogCapture log;
        SqlitePreferences store(file_);
        EXPECT_FALSE(store.persistent());
        EXPECT_FALSE(store.damagedCopy().has_value());
        store.SetInt("stars0", 5);
        EXPECT_EQ(store.GetInt("stars0"), 5);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_NE(log.entries()[0].message.find("I/O error"), std::string::npos)
            << log.entries()[0].message;
    }
    EXPECT_EQ(ReadBytes(file_), before);
    EXPECT_EQ(Listing(folder_), std::set<std::string>{std::string(SqlitePreferences::FileName)});
    // The failing disk is out of scope by now, so a new store reads the real file and finds 3, not
    // the session's 5.
    EXPECT_EQ(SqlitePreferences(file_).GetInt("stars0"), 3);
}

// A first start killed while it was creating the store leaves a half-written file and the
// journal that undoes it; the next start rolls it back and carries on, with nothing moved aside.
TEST_F(StoreInTrouble, AJournalLeftByAKilledFirstStartIsRolledBack) {
    const fs::path scratch = folder_ / "scratch.sqlite";
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(scratch.c_str(), &writer), SQLITE_OK);
    // A cache of two pages cannot hold 400 rows of 300 random bytes, about 120000 bytes, so SQLite
    // must write unfinished pages to the file before any commit. The journal then holds what is
    // needed to undo them.
    ASSERT_EQ(sqlite3_exec(writer,
                           "PRAGMA cache_size=2; BEGIN;"
                           "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind TEXT "
                           "NOT NULL, value) WITHOUT ROWID;"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                           "i < 400) INSERT INTO preferences SELECT 'k' || i, 'string', "
                           "randomblob(300) FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The moment of the kill, frozen: the file and its journal as the dead process left them.
    fs::copy_file(scratch, file_);
    // SQLite looks for a journal by the database's name plus "-journal", so the copy has to be
    // renamed along with its file.
    fs::copy_file(fs::path(scratch.string() + "-journal"), fs::path(file_.string() + "-journal"));
    // Closing rolls back the open transaction and removes its journal, so both copies have to be
    // made before this.
    sqlite3_close(writer);
    fs::remove(scratch);
    fs::remove(fs::path(scratch.string() + "-journal"));
    // An empty file would mean nothing had been written early, and there would be nothing to roll
    // back.
    ASSERT_GT(fs::file_size(file_), 0u);

    LogCapture log;
    {
        SqlitePreferences store(file_);
        EXPECT_TRUE(store.persistent());
        EXPECT_FALSE(store.damagedCopy().has_value());
        // The unfinished rows must be gone; finding k1 would mean the half-written pages were
        // taken as saved.
        EXPECT_FALSE(store.HasKey("k1"));
        store.SetInt("stars0", 1);
    }
    // The streamed message is evaluated only when the check fails, and then there is an entry 0 to
    // read.
    EXPECT_TRUE(log.entries().empty()) << log.entries()[0].message;
    EXPECT_EQ(Listing(folder_), std::set<std::string>{std::string(SqlitePreferences::FileName)});
    EXPECT_EQ(SqlitePreferences(file_).GetInt("stars0"), 1);
}

}  // namespace
}  // namespace platform
