/*
 * Keeps typed preferences in an SQLite table and falls back to an in-memory store when the file
 * cannot be used. Construction examines an existing file read-only, then connects for writing,
 * sets up the journal and prepares the cached statements; a damaged file is renamed aside and an
 * empty one started. From then on a null database_ is the switch: getters and setters use memory_
 * when it is null and a cached statement otherwise. A failed write copies the readable entries
 * into memory_, closes the connection and repeats the change there, and nothing reopens the file
 * for that object. Reading a snapshot shares the same recovery code but opens the original file
 * read-only.
 */
#include "platform/backends/sqlite_preferences.h"

#include <sqlite3.h>

#include <stdlib.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/date_time.h"
#include "platform/log.h"

namespace platform {

namespace {

// These names are stored in the kind column, and the SQL behind raise_ spells 'int' itself.
// Changing one would make values already saved under it look absent.
constexpr std::string_view IntKind = "int";
constexpr std::string_view FloatKind = "float";
constexpr std::string_view StringKind = "string";

// Written to user_version when the table is created. Inspect reports any other version as damage,
// so raising this number alone would have existing stores moved aside.
constexpr int32_t SchemaVersion = 1;
// How long SQLite retries a locked file before it reports busy; a call can block its thread for
// about that long.
constexpr int BusyTimeoutMilliseconds = 2000;

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may carry no pointer at all, which SQLite would bind as NULL.
    const char* data = text.data() != nullptr ? text.data() : "";
    // SQLite takes a negative length as "up to the terminator", so an oversized text is cut at the
    // largest int instead of wrapping round.
    const auto length = static_cast<int>(
        std::min<size_t>(text.size(), static_cast<size_t>(std::numeric_limits<int>::max())));
    // SQLITE_STATIC means that SQLite keeps the pointer and makes no copy: the text must stay
    // alive until the statement has run and its bindings are cleared or replaced.
    sqlite3_bind_text(statement, index, data, length, SQLITE_STATIC);
}

// The view points into SQLite's own memory and ends with the next step, reset or finalize of the
// statement, so callers compare or copy it before that. NULL gives an empty view.
std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return {};
    }
    // The length is asked for after the text, because fetching the text may convert the value and
    // change its size in bytes.
    return {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

bool IsBusy(int code) {
    // Extended codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
    // & 0xff is 5, which is SQLITE_BUSY.
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The only codes that say something about the file's contents; every other failure is about
// the disk, the permissions or another process, and says nothing against the saved values.
bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLite reports several problems of an integrity check on separate lines; the log gets one.
std::string OneLine(std::string_view text) {
    constexpr size_t kLongest = 300;
    std::string line;
    // Set by a line break and spent on the next ordinary character, so runs of breaks give one
    // separator and breaks at either end give none: "a\n\nb\n" becomes "a; b".
    bool gap = false;
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            gap = !line.empty();
            continue;
        }
        if (gap) {
            line += "; ";
            gap = false;
        }
        line += c;
    }
    if (line.size() > kLongest) {
        line.resize(kLongest);
        line += "...";
    }
    return line;
}

std::string CompactStamp(const DateTime& now) {
    const std::string text = DateTime::Format(now);  // 2026-12-23T14:05:09Z
    std::string stamp;
    for (const char c : text) {
        if (c != '-' && c != ':') {
            stamp += c;
        }
    }
    return stamp;  // 20261223T140509Z
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    // The link itself is examined, not its target, so a dangling link counts as existing. A path
    // whose status cannot be read counts as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

// An SQLite URI for the file, read-only. Immutable when nothing but the file itself holds data
// (no rollback journal, no or an empty write-ahead log): SQLite then creates no -wal or -shm
// beside it, which a read-only connection could not remove again.
std::string ReadOnlyUri(const std::filesystem::path& file, bool fileOnly = false) {
    std::string uri = "file:";
    for (const char c : file.string()) {
        // isalnum is undefined for negative values, which a plain char holds for non-ASCII bytes
        // where it is signed; the shift below needs the unsigned value too.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += c;
        } else {
            constexpr std::string_view digits = "0123456789ABCDEF";
            // Anything else is percent-encoded, so that a '?' or '#' in the path cannot end the
            // file name early: '?' is 0x3F and becomes "%3F".
            uri += '%';
            uri += digits[byte >> 4];
            uri += digits[byte & 0xf];
        }
    }
    uri += "?mode=ro";
    std::error_code error;
    const std::filesystem::path wal = WithSuffix(file, "-wal");
    const bool walHoldsNothing = !Exists(wal) || std::filesystem::file_size(wal, error) == 0;
    // With fileOnly the journals are ignored even if they hold data, which gives the state of the
    // last checkpoint. A -wal whose size cannot be read sets error and so leaves immutable out.
    if (fileOnly || (walHoldsNothing && !error && !Exists(WithSuffix(file, "-journal")))) {
        uri += "&immutable=1";
    }
    return uri;
}

// Copies every entry the table holds into memory, as far as it can be read; nothing when the
// table cannot be read to its end.
std::optional<int32_t> CopyEntries(sqlite3* database, MemoryPreferences& memory) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(database, "SELECT key, kind, value FROM preferences", -1, &query,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(query);
        return std::nullopt;
    }
    int32_t copied = 0;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(query)) == SQLITE_ROW) {
        const std::string_view key = ColumnText(query, 0);
        const std::string_view kind = ColumnText(query, 1);
        if (kind == IntKind) {
            memory.SetInt(key, sqlite3_column_int(query, 2));
        } else if (kind == FloatKind) {
            // A NULL stands for a NaN here; read as a double it would come back as 0.
            memory.SetFloat(key, sqlite3_column_type(query, 2) == SQLITE_NULL
                                     ? std::numeric_limits<float>::quiet_NaN()
                                     : static_cast<float>(sqlite3_column_double(query, 2)));
        } else if (kind == StringKind) {
            memory.SetString(key, ColumnText(query, 2));
        } else {
            // An entry of an unknown kind is passed over without being counted, and does not make
            // the copy fail.
            continue;
        }
        ++copied;
    }
    sqlite3_finalize(query);
    // Entries copied before the failure stay in memory. ReadWhatCanBeRead drops them with its
    // temporary store, while ContinueInMemory keeps them.
    if (code != SQLITE_DONE) {
        return std::nullopt;
    }
    return copied;
}

// A file whose size cannot be read counts as holding data, so doubt leads to the more careful way
// of reading.
bool HoldsData(const std::filesystem::path& path) {
    std::error_code error;
    return Exists(path) && !(std::filesystem::file_size(path, error) == 0 && !error);
}

// A folder of its own under the temporary folder, removed when it goes.
class PrivateFolder {
public:
    PrivateFolder() {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "roadwise-read-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, hence the writable string, and makes the folder
        // accessible to its owner alone. On failure path_ stays empty, which users of the class
        // must check.
        if (!error && mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~PrivateFolder() {
        std::error_code error;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, error);
        }
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

// Resets a cached statement when the call that uses it ends, however it ends.
class SqlitePreferences::Use {
public:
    // Holds the member, not the statement: a failed write closes the connection mid-call.
    explicit Use(sqlite3_stmt* const& statement) : statement_(statement) {}
    ~Use() {
        // After a failed write, Close has already finalized the statement and set the member to
        // null, so nothing is left to reset.
        if (statement_ != nullptr) {
            sqlite3_reset(statement_);
            // Drops the pointers to the caller's text that BindText left in the statement.
            sqlite3_clear_bindings(statement_);
        }
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    sqlite3_stmt* const& statement_;
};

SqlitePreferences::SqlitePreferences(std::filesystem::path file) : file_(std::move(file)) {
    // Both answers are needed from before TryOpen, which may itself create the file and its
    // journals.
    const bool existed = Exists(file_);
    const bool hadJournal = Exists(WithSuffix(file_, "-wal")) || Exists(WithSuffix(file_, "-shm"));
    std::optional<OpenFailure> failure = TryOpen();
    if (!failure) {
        return;
    }
    // A failed TryOpen can leave a connection and some statements behind. They must go before the
    // file is renamed or opened again, and the null database_ makes this object serve from memory.
    Close();
    const std::string where = "the preference store " + file_.string();
    if (failure->damaged) {
        const std::optional<std::string> notMoved = MoveAside(failure->reason);
        if (notMoved) {
            Log::Error(where + " is damaged (" + OneLine(failure->reason) +
                       ") and cannot be moved aside (" + *notMoved +
                       "); keeping preferences in memory for this session");
            return;
        }
        // The path is free now, so this attempt creates a new store. There is no third: a second
        // failure leaves the session in memory.
        failure = TryOpen();
        if (failure) {
            Close();
            Log::Error("cannot create " + where + " (" + OneLine(failure->reason) +
                       "); keeping preferences in memory for this session");
        }
        return;
    }
    // Journals that existed beforehand may belong to another process or hold data, so only ones
    // that have appeared since are candidates for removal.
    if (!hadJournal) {
        RemoveEmptyJournal();
    }
    // Without inspection, since any readable value is worth having, and directly, so the original
    // is tried first even when its journal holds data.
    const ReadResult read = existed ? ReadWhatCanBeRead(false, true) : ReadResult{};
    const int32_t count = read.values.value_or(0);
    std::string message =
        failure->busy ? where + " is in use by another process (" + OneLine(failure->reason) + ")"
        : existed     ? "cannot use " + where + " (" + OneLine(failure->reason) + ")"
                      : "cannot create " + where + " (" + OneLine(failure->reason) + ")";
    if (existed) {
        message += "; left the file as it is, read " + std::to_string(count) + " saved value" +
                   (count == 1 ? "" : "s") + " from it";
    }
    if (!read.newestUnread.empty()) {
        message +=
            ", but not the newest, which its journal holds (" + OneLine(read.newestUnread) + ")";
    }
    Log::Error(message + "; keeping preferences in memory for this session");
}

// Leaves database_ unopened. Read uses such an object to borrow ReadWhatCanBeRead without TryOpen
// and the writing it can do.
SqlitePreferences::SqlitePreferences(std::filesystem::path file, Closed) : file_(std::move(file)) {}

SqlitePreferences::~SqlitePreferences() {
    Close();
}

std::optional<SqlitePreferences::OpenFailure> SqlitePreferences::TryOpen() {
    // An existing file is examined through a read-only connection first, so that a file that
    // is not a healthy store is moved aside exactly as it was found, journal files included.
    bool needsTable = true;
    bool inspected = false;
    if (Exists(file_)) {
        std::error_code error;
        // A folder or a dangling link at this path is reported as damage, so the constructor
        // renames it aside like a broken store.
        if (!std::filesystem::is_regular_file(file_, error)) {
            return OpenFailure{"it is not a file", true};
        }
        std::optional<OpenFailure> failure =
            Connect(ReadOnlyUri(file_), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        if (!failure) {
            failure = Inspect(needsTable);
        }
        // The examining connection ends here whatever it found: Connect below overwrites
        // database_, and a damaged file is about to be renamed.
        Close();
        if (failure && failure->damaged) {
            return failure;
        }
        // Anything else (a leftover journal that only a writer can roll back, no permission
        // to read) is for the writing connection to settle or to report.
        inspected = !failure;
    }
    if (auto failure = Connect(file_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
        return failure;
    }
    // SQLite may open a file it cannot write as read-only and still report success, so this has to
    // be asked for; otherwise the first write would be what fails.
    if (sqlite3_db_readonly(database_, "main") == 1) {
        return OpenFailure{"the file is read-only"};
    }
    // The integrity check reads the whole database, so it is not repeated when the read-only pass
    // has succeeded. A file just created is checked here, which sets needsTable.
    if (!inspected) {
        if (auto failure = Inspect(needsTable)) {
            return failure;
        }
    }
    return Prepare(needsTable);
}

// Takes the message from the open connection, so it must run before Close and before another
// SQLite call replaces the error. The system's reason is added when there is one, as in "unable to
// open database file: Permission denied".
SqlitePreferences::OpenFailure SqlitePreferences::Failure(int code) const {
    std::string reason = database_ != nullptr ? sqlite3_errmsg(database_) : sqlite3_errstr(code);
    if (const int system = database_ != nullptr ? sqlite3_system_errno(database_) : 0;
        system != 0) {
        reason += ": " + std::system_category().message(system);
    }
    return OpenFailure{std::move(reason), IsDamage(code), IsBusy(code)};
}

std::optional<SqlitePreferences::OpenFailure> SqlitePreferences::Connect(const std::string& name,
                                                                         int flags) {
    // SQLite usually hands back a connection even when opening fails. Failure reads its message
    // from it, and the caller still has to run Close.
    const int code = sqlite3_open_v2(name.c_str(), &database_, flags, nullptr);
    if (code != SQLITE_OK) {
        return Failure(code);
    }
    sqlite3_extended_result_codes(database_, 1);
    sqlite3_busy_timeout(database_, BusyTimeoutMilliseconds);
    return std::nullopt;
}

// Judges the open database in three steps: integrity, emptiness, layout. An empty database passes
// with needsTable set to true. A failing query counts as damage only if its code says so, whereas
// a bad verdict or a foreign layout is damage in itself.
std::optional<SqlitePreferences::OpenFailure> SqlitePreferences::Inspect(bool& needsTable) {
    sqlite3_stmt* query = nullptr;
    int code = sqlite3_prepare_v2(database_, "PRAGMA integrity_check", -1, &query, nullptr);
    if (code != SQLITE_OK) {
        return Failure(code);
    }
    std::string verdict;
    while ((code = sqlite3_step(query)) == SQLITE_ROW) {
        verdict.append(verdict.empty() ? "" : "\n").append(ColumnText(query, 0));
    }
    sqlite3_finalize(query);
    if (code != SQLITE_DONE) {
        return Failure(code);
    }
    if (verdict != "ok") {
        return OpenFailure{"integrity check: " + verdict, true};
    }

    const auto scalar = [this](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        // Stays at -1 when the statement cannot be prepared or gives no row, which the check of
        // both results below takes as failure.
        int32_t value = -1;
        if (sqlite3_prepare_v2(database_, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            value = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
        return value;
    };
    const int32_t version = scalar("PRAGMA user_version");
    const int32_t objects = scalar("SELECT count(*) FROM sqlite_master");
    if (version < 0 || objects < 0) {
        return Failure(sqlite3_errcode(database_));
    }
    // Both must be zero, as in a zero-byte or newly created file. A database with tables of its
    // own goes on to the layout check instead of being taken over.
    needsTable = objects == 0 && version == 0;
    if (needsTable) {
        return std::nullopt;
    }

    std::vector<std::string> columns;
    if (sqlite3_prepare_v2(database_, "SELECT name FROM pragma_table_info('preferences')", -1,
                           &query, nullptr) == SQLITE_OK) {
        while (sqlite3_step(query) == SQLITE_ROW) {
            columns.emplace_back(ColumnText(query, 0));
        }
    }
    sqlite3_finalize(query);
    if (columns.empty()) {
        return OpenFailure{"not a preference store: it has no preferences table", true};
    }
    // The comparison covers order as well as names, so an added, missing or reordered column is
    // refused.
    if (columns != std::vector<std::string>{"key", "kind", "value"} || version != SchemaVersion) {
        return OpenFailure{"the preferences table has an unknown layout", true};
    }
    return std::nullopt;
}

std::optional<SqlitePreferences::OpenFailure> SqlitePreferences::Prepare(bool needsTable) {
    sqlite3_stmt* pragma = nullptr;
    int code = sqlite3_prepare_v2(database_, "PRAGMA journal_mode=WAL", -1, &pragma, nullptr);
    if (code != SQLITE_OK) {
        return Failure(code);
    }
    code = sqlite3_step(pragma);
    const bool wal = code == SQLITE_ROW && ColumnText(pragma, 0) == "wal";
    sqlite3_finalize(pragma);
    if (!wal) {
        return code == SQLITE_ROW ? OpenFailure{"cannot use a write-ahead journal"} : Failure(code);
    }
    // FULL makes each commit durable across a power cut too, not only across a crash.
    code = sqlite3_exec(database_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        return Failure(code);
    }
    if (needsTable) {
        // One transaction makes the table and its version appear together; a table left with
        // version 0 would be refused by Inspect at the next start. The value column has no type,
        // so integers, reals and text stay as they were bound, which the typeof test in raise_
        // relies on.
        const std::string create =
            "BEGIN;"
            "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)"
            " WITHOUT ROWID;"
            "PRAGMA user_version = " +
            std::to_string(SchemaVersion) + ";COMMIT;";
        code = sqlite3_exec(database_, create.c_str(), nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) {
            return Failure(code);
        }
    }

    // raise_ decides within a single statement. With the int 5 stored, raising to 3 changes
    // nothing and raising to 8 stores 8; a value of another kind is replaced whatever it is.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&has_, "SELECT 1 FROM preferences WHERE key = ?1"},
        {&get_, "SELECT kind, value FROM preferences WHERE key = ?1"},
        {&set_, "INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)"},
        {&raise_,
         "INSERT INTO preferences (key, kind, value) VALUES (?1, 'int', ?2) ON CONFLICT (key) DO "
         "UPDATE SET kind = 'int', value = excluded.value WHERE kind <> 'int' OR "
         "typeof(value) <> 'integer' OR value < excluded.value"},
        {&delete_, "DELETE FROM preferences WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM preferences"},
    };
    for (const auto& [statement, sql] : statements) {
        // The flag tells SQLite that these statements will be kept for long. If one fails, those
        // already prepared stay in their members until the caller runs Close.
        code =
            sqlite3_prepare_v3(database_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (code != SQLITE_OK) {
            return Failure(code);
        }
    }
    return std::nullopt;
}

// Can run repeatedly, as SQLite ignores null statements and a null connection. The statements go
// first, because a connection closed with statements outstanding lives on until they are
// finalized.
void SqlitePreferences::Close() {
    for (sqlite3_stmt** statement : {&has_, &get_, &set_, &raise_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(database_);
    database_ = nullptr;
}

// Returns why the move failed, or nothing once the file and its journals have their new names.
std::optional<std::string> SqlitePreferences::MoveAside(const std::string& reason) {
    const std::string stamp = CompactStamp(DateTime::NowUtc());
    std::filesystem::path aside = WithSuffix(file_, ".damaged-" + stamp);
    // Renaming would replace an existing target, so a name is taken only if neither it nor its
    // -wal exists. A second copy within the same second ends in "-2", the next in "-3".
    for (int32_t attempt = 2; Exists(aside) || Exists(WithSuffix(aside, "-wal")); ++attempt) {
        aside = WithSuffix(file_, ".damaged-" + stamp + "-" + std::to_string(attempt));
    }
    // The file goes first, so if it cannot be moved its journals stay with it. The suffix remains
    // at the end of the new name, which lets SQLite pair the copy with its journals.
    for (const std::string_view suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path from = WithSuffix(file_, suffix);
        if (!Exists(from)) {
            continue;
        }
        std::error_code error;
        std::filesystem::rename(from, WithSuffix(aside, suffix), error);
        if (error) {
            return error.message();
        }
    }
    damagedCopy_ = aside;
    Log::Warning("the preference store " + file_.string() + " was damaged (" + OneLine(reason) +
                 "); moved it to " + aside.string() + " and started an empty one");
    return std::nullopt;
}

// The writing connection that failed (on a full disk, say) may have created an empty -wal and
// its -shm index and, unable to write, could not remove them as it closed.
void SqlitePreferences::RemoveEmptyJournal() {
    const std::filesystem::path wal = WithSuffix(file_, "-wal");
    std::error_code error;
    // When the size cannot be read, file_size returns its largest value, so such a -wal is kept
    // like one that holds data.
    if (Exists(wal) && std::filesystem::file_size(wal, error) != 0) {
        return;
    }
    if (!error) {
        std::filesystem::remove(wal, error);
        std::filesystem::remove(WithSuffix(file_, "-shm"), error);
    }
}

// Tries up to three sources: the original read-only, a private copy with its journals, and the
// original without its journals. With direct false, the first is skipped if the journals hold
// data; inspect adds the health check, which can report damage.
SqlitePreferences::ReadResult SqlitePreferences::ReadWhatCanBeRead(bool inspect, bool direct) {
    ReadResult result;
    // Opens, reads and closes in one go. Values are gathered apart and moved into memory_ only
    // after a complete read, so a failed attempt leaves no partial entries there.
    const auto readWith = [&](const std::string& name, int flags) {
        MemoryPreferences values;
        std::optional<OpenFailure> failure = Connect(name, flags);
        bool needsTable = false;
        if (!failure && inspect) {
            failure = Inspect(needsTable);
        }
        std::optional<int32_t> copied;
        if (!failure) {
            // An inspected empty database has no preferences table yet; it counts as zero values
            // instead of a failed query.
            copied = needsTable ? 0 : CopyEntries(database_, values);
            if (!copied) {
                failure = Failure(sqlite3_errcode(database_));
            }
        }
        Close();
        if (failure) {
            result.reason = failure->reason;
            if (failure->damaged) {
                result.damage = std::move(failure);
            }
            return false;
        }
        result.values = copied;
        memory_ = std::move(values);
        return true;
    };
    const std::filesystem::path wal = WithSuffix(file_, "-wal");
    const std::filesystem::path journal = WithSuffix(file_, "-journal");
    // An empty -wal holds nothing, but a -journal counts whatever its size.
    const bool journalsHoldData = HoldsData(wal) || Exists(journal);
    if ((direct || !journalsHoldData) &&
        readWith(ReadOnlyUri(file_), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)) {
        return result;
    }
    // A copy could add nothing here: either the original itself was found damaged, or no journal
    // holds more than was already tried.
    if (result.damage || !journalsHoldData) {
        return result;
    }
    // The journals need an index or a roll-back that only a writer can make: a private copy
    // of the three files gets them, and the folder stays as it is.
    const PrivateFolder copy;
    std::error_code error;
    if (copy.path().empty()) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    }
    // The name itself does not matter to SQLite, but all the copied files must share it for the
    // journals to be found.
    const std::filesystem::path copied = copy.path() / FileName;
    // The -shm file is left out because it is only an index, which SQLite rebuilds from the -wal.
    for (const std::string_view suffix : {"", "-wal", "-journal"}) {
        if (!error && Exists(WithSuffix(file_, suffix))) {
            std::filesystem::copy_file(WithSuffix(file_, suffix), WithSuffix(copied, suffix),
                                       error);
        }
    }
    // Without SQLITE_OPEN_CREATE, a missing copy is an error rather than a new empty store that
    // would pass for a successful read.
    if (!error && readWith(copied.string(), SQLITE_OPEN_READWRITE)) {
        return result;
    }
    // Saved now because the next attempt may overwrite result.reason. A copying error takes
    // precedence, since the reason would then stem from an earlier attempt, if there was one.
    const std::string whyNotNewest =
        error ? "no private copy of its journal could be made: " + error.message() : result.reason;
    // The file alone still holds everything up to the last checkpoint.
    result.damage.reset();
    if (readWith(ReadOnlyUri(file_, true), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)) {
        // Marks the values as older than the journal. If this attempt fails too, values stays
        // empty and reason or damage tells why.
        result.newestUnread = whyNotNewest;
    }
    return result;
}

// Reports on a store without opening it for writing. A path with nothing there returns the
// snapshot as constructed, while one that is not a regular file is reported as damaged.
SqlitePreferences::Snapshot SqlitePreferences::Read(const std::filesystem::path& file) {
    Snapshot snapshot;
    if (!Exists(file)) {
        return snapshot;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        snapshot.state = Snapshot::State::damaged;
        snapshot.note = "it is not a file";
        return snapshot;
    }
    SqlitePreferences reader(file, Closed{});
    // Inspects, so damage is told apart from a file that merely cannot be read. Journals with data
    // are read through the copy, which keeps SQLite from creating an index beside the original.
    ReadResult read = reader.ReadWhatCanBeRead(true, false);
    if (read.damage) {
        snapshot.state = Snapshot::State::damaged;
        snapshot.note = OneLine(read.damage->reason);
    } else if (!read.values) {
        snapshot.state = Snapshot::State::unreadable;
        snapshot.note = OneLine(read.reason);
    } else {
        snapshot.state = Snapshot::State::readable;
        snapshot.note = OneLine(read.newestUnread);
        snapshot.values = std::move(reader.memory_);
    }
    return snapshot;
}

// Switches to memory for good. Copying needs the connection and so comes before Close; reason is
// passed in because the copying queries would replace SQLite's own message. The failed change is
// not included: the caller applies it to memory_ afterwards.
void SqlitePreferences::ContinueInMemory(const char* action, const std::string& reason) {
    CopyEntries(database_, memory_);
    Log::Error("the preference store " + file_.string() + " failed to " + action + " (" +
               OneLine(reason) + "); keeping preferences in memory for the rest of this session");
    Close();
}

// Logs the first failure of this object and stays silent after that, as a broken file could fail
// on every lookup. Failed reads do not switch to memory; failed writes do.
void SqlitePreferences::ReportFailure(const char* action) const {
    if (failureReported_) {
        return;
    }
    failureReported_ = true;
    Log::Error("the preference store " + file_.string() + " failed to " + action + ": " +
               OneLine(sqlite3_errmsg(database_)));
}

// Returns get_ itself, standing on the row with the value in column 1, or null. The caller must
// hold a Use on get_ until it has taken the value. A key saved under another kind counts as
// absent, so GetInt on a stored string gives the default.
sqlite3_stmt* SqlitePreferences::FindValue(std::string_view key, std::string_view kind) const {
    BindText(get_, 1, key);
    const int code = sqlite3_step(get_);
    if (code == SQLITE_ROW) {
        return ColumnText(get_, 0) == kind ? get_ : nullptr;
    }
    if (code != SQLITE_DONE) {
        ReportFailure("read");
    }
    return nullptr;
}

bool SqlitePreferences::Write(sqlite3_stmt* statement) {
    if (sqlite3_step(statement) == SQLITE_DONE) {
        return true;
    }
    // Copied before the reset and the queries that follow can replace it. The reset ends the
    // failed statement before the table is read into memory.
    const std::string reason = sqlite3_errmsg(database_);
    sqlite3_reset(statement);
    ContinueInMemory("write", reason);
    // By now the statement is finalized and the caller's member is null; the caller must repeat
    // its change on memory_.
    return false;
}

// Finds a key of any kind, unlike the typed getters. A failed read is logged and answers false.
bool SqlitePreferences::HasKey(std::string_view key) const {
    if (database_ == nullptr) {
        return memory_.HasKey(key);
    }
    const Use use(has_);
    BindText(has_, 1, key);
    const int code = sqlite3_step(has_);
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        ReportFailure("read");
    }
    return code == SQLITE_ROW;
}

int32_t SqlitePreferences::GetInt(std::string_view key, int32_t defaultValue) const {
    if (database_ == nullptr) {
        return memory_.GetInt(key, defaultValue);
    }
    const Use use(get_);
    sqlite3_stmt* row = FindValue(key, IntKind);
    return row != nullptr ? sqlite3_column_int(row, 1) : defaultValue;
}

float SqlitePreferences::GetFloat(std::string_view key, float defaultValue) const {
    if (database_ == nullptr) {
        return memory_.GetFloat(key, defaultValue);
    }
    const Use use(get_);
    sqlite3_stmt* row = FindValue(key, FloatKind);
    if (row == nullptr) {
        return defaultValue;
    }
    // SQLite stores a NaN as NULL.
    if (sqlite3_column_type(row, 1) == SQLITE_NULL) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    return static_cast<float>(sqlite3_column_double(row, 1));
}

std::string SqlitePreferences::GetString(std::string_view key,
                                         std::string_view defaultValue) const {
    if (database_ == nullptr) {
        return memory_.GetString(key, defaultValue);
    }
    const Use use(get_);
    sqlite3_stmt* row = FindValue(key, StringKind);
    // A string row without a value gives the default, whereas GetFloat takes the same NULL for a
    // NaN.
    if (row == nullptr || sqlite3_column_type(row, 1) == SQLITE_NULL) {
        return std::string(defaultValue);
    }
    // The copy is made before Use resets the statement, which would end the view.
    return std::string(ColumnText(row, 1));
}

// The statement replaces the whole row, kind included, so a key holds one value, of the kind
// written last.
void SqlitePreferences::SetInt(std::string_view key, int32_t value) {
    if (database_ == nullptr) {
        memory_.SetInt(key, value);
        return;
    }
    const Use use(set_);
    BindText(set_, 1, key);
    BindText(set_, 2, IntKind);
    sqlite3_bind_int(set_, 3, value);
    // Write has just filled memory_ with the entries as they were before this change, so the
    // change is applied again there.
    if (!Write(set_)) {
        memory_.SetInt(key, value);
    }
}

void SqlitePreferences::SetFloat(std::string_view key, float value) {
    if (database_ == nullptr) {
        memory_.SetFloat(key, value);
        return;
    }
    const Use use(set_);
    BindText(set_, 1, key);
    BindText(set_, 2, FloatKind);
    // Widening a float to a double is exact, so GetFloat's cast gives back the same number.
    sqlite3_bind_double(set_, 3, static_cast<double>(value));
    if (!Write(set_)) {
        memory_.SetFloat(key, value);
    }
}

void SqlitePreferences::SetString(std::string_view key, std::string_view value) {
    if (database_ == nullptr) {
        memory_.SetString(key, value);
        return;
    }
    const Use use(set_);
    BindText(set_, 1, key);
    BindText(set_, 2, StringKind);
    BindText(set_, 3, value);
    if (!Write(set_)) {
        memory_.SetString(key, value);
    }
}

// The comparison happens inside the SQL statement, so no other process can change the value
// between a read and a write.
void SqlitePreferences::RaiseInt(std::string_view key, int32_t value) {
    if (database_ == nullptr) {
        memory_.RaiseInt(key, value);
        return;
    }
    const Use use(raise_);
    BindText(raise_, 1, key);
    sqlite3_bind_int(raise_, 2, value);
    if (!Write(raise_)) {
        memory_.RaiseInt(key, value);
    }
}

// Writes the entries in one transaction, so the file gets all of them or none. An empty list
// starts no transaction.
void SqlitePreferences::SetStrings(std::span<const std::pair<std::string, std::string>> entries) {
    if (database_ == nullptr || entries.empty()) {
        memory_.SetStrings(entries);
        return;
    }
    // IMMEDIATE claims the write lock at once, so a busy database shows up here and not halfway
    // through the list.
    int code = sqlite3_exec(database_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (size_t i = 0; code == SQLITE_OK && i < entries.size(); ++i) {
        // Lives for one round: the statement must be reset before it can be bound again, and
        // before the commit.
        const Use use(set_);
        BindText(set_, 1, entries[i].first);
        BindText(set_, 2, StringKind);
        BindText(set_, 3, entries[i].second);
        code = sqlite3_step(set_) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(database_);
    }
    if (code == SQLITE_OK) {
        code = sqlite3_exec(database_, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK) {
        return;
    }
    // Taken before the rollback, which would replace the message.
    const std::string reason = sqlite3_errmsg(database_);
    // Has to precede the copy into memory, which would otherwise read the part of the list already
    // written. If BEGIN was what failed, there is nothing to undo and the error is ignored.
    sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
    ContinueInMemory("write", reason);
    memory_.SetStrings(entries);
}

void SqlitePreferences::DeleteKey(std::string_view key) {
    if (database_ == nullptr) {
        memory_.DeleteKey(key);
        return;
    }
    const Use use(delete_);
    BindText(delete_, 1, key);
    // Deleting an absent key matches no row and still completes, so it counts as success.
    if (!Write(delete_)) {
        memory_.DeleteKey(key);
    }
}

void SqlitePreferences::DeleteAll() {
    if (database_ == nullptr) {
        memory_.DeleteAll();
        return;
    }
    const Use use(deleteAll_);
    // On failure the old entries have just been copied into memory_, so they must be cleared there
    // as well.
    if (!Write(deleteAll_)) {
        memory_.DeleteAll();
    }
}

}  // namespace platform
