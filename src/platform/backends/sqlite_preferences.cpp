#include "platform/backends/sqlite_preferences.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/date_time.h"
#include "platform/log.h"

namespace platform {

namespace {

constexpr std::string_view IntKind = "int";
constexpr std::string_view FloatKind = "float";
constexpr std::string_view StringKind = "string";

constexpr int32_t SchemaVersion = 1;
constexpr int BusyTimeoutMilliseconds = 2000;

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may carry no pointer at all, which SQLite would bind as NULL.
    const char* data = text.data() != nullptr ? text.data() : "";
    const auto length = static_cast<int>(
        std::min<size_t>(text.size(), static_cast<size_t>(std::numeric_limits<int>::max())));
    sqlite3_bind_text(statement, index, data, length, SQLITE_STATIC);
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return {};
    }
    return {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

bool IsBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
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
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

}  // namespace

// Resets a cached statement when the call that uses it ends, however it ends.
class SqlitePreferences::Use {
public:
    explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
    ~Use() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    sqlite3_stmt* statement_;
};

SqlitePreferences::SqlitePreferences(std::filesystem::path file) : file_(std::move(file)) {
    std::optional<OpenFailure> failure = TryOpen();
    if (!failure) {
        return;
    }
    Close();
    const std::string where = "the preference store " + file_.string();
    if (failure->busy) {
        Log::Error(where + " is in use by another process (" + failure->reason +
                   "); keeping preferences in memory for this session");
        return;
    }
    if (!MoveAside(failure->reason)) {
        Log::Error("cannot open " + where + " (" + failure->reason +
                   "); keeping preferences in memory for this session");
        return;
    }
    failure = TryOpen();
    if (failure) {
        Close();
        Log::Error("cannot create " + where + " (" + failure->reason +
                   "); keeping preferences in memory for this session");
    }
}

SqlitePreferences::~SqlitePreferences() {
    Close();
}

std::optional<SqlitePreferences::OpenFailure> SqlitePreferences::TryOpen() {
    // An existing file is examined through a read-only connection first, so that a file that
    // is not a healthy store is moved aside exactly as it was found, journal files included.
    bool needsTable = true;
    if (Exists(file_)) {
        std::optional<OpenFailure> failure = Connect(SQLITE_OPEN_READONLY);
        if (!failure) {
            failure = Inspect(needsTable);
        }
        Close();
        if (failure) {
            return failure;
        }
    }
    if (auto failure = Connect(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
        return failure;
    }
    return Prepare(needsTable);
}

SqlitePreferences::OpenFailure SqlitePreferences::Failure(int code) const {
    return OpenFailure{database_ != nullptr ? sqlite3_errmsg(database_) : sqlite3_errstr(code),
                       IsBusy(code)};
}

std::optional<SqlitePreferences::OpenFailure> SqlitePreferences::Connect(int flags) {
    const int code = sqlite3_open_v2(file_.c_str(), &database_, flags, nullptr);
    if (code != SQLITE_OK) {
        return Failure(code);
    }
    sqlite3_extended_result_codes(database_, 1);
    sqlite3_busy_timeout(database_, BusyTimeoutMilliseconds);
    return std::nullopt;
}

std::optional<SqlitePreferences::OpenFailure> SqlitePreferences::Inspect(bool& needsTable) {
    sqlite3_stmt* query = nullptr;
    int code = sqlite3_prepare_v2(database_, "PRAGMA integrity_check", -1, &query, nullptr);
    if (code != SQLITE_OK) {
        return Failure(code);
    }
    code = sqlite3_step(query);
    const std::string verdict(code == SQLITE_ROW ? ColumnText(query, 0) : "");
    sqlite3_finalize(query);
    if (code != SQLITE_ROW) {
        return Failure(code);
    }
    if (verdict != "ok") {
        return OpenFailure{"integrity check: " + verdict};
    }

    const auto scalar = [this](const char* sql) {
        sqlite3_stmt* statement = nullptr;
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
        return OpenFailure{sqlite3_errmsg(database_)};
    }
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
        return OpenFailure{"not a preference store: it has no preferences table"};
    }
    if (columns != std::vector<std::string>{"key", "kind", "value"} || version != SchemaVersion) {
        return OpenFailure{"the preferences table has an unknown layout"};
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

    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&has_, "SELECT 1 FROM preferences WHERE key = ?1"},
        {&get_, "SELECT kind, value FROM preferences WHERE key = ?1"},
        {&set_, "INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)"},
        {&delete_, "DELETE FROM preferences WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM preferences"},
    };
    for (const auto& [statement, sql] : statements) {
        code =
            sqlite3_prepare_v3(database_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (code != SQLITE_OK) {
            return Failure(code);
        }
    }
    return std::nullopt;
}

void SqlitePreferences::Close() {
    for (sqlite3_stmt** statement : {&has_, &get_, &set_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(database_);
    database_ = nullptr;
}

bool SqlitePreferences::MoveAside(const std::string& reason) {
    if (!Exists(file_)) {
        return false;
    }
    const std::string stamp = CompactStamp(DateTime::NowUtc());
    std::filesystem::path aside = WithSuffix(file_, ".damaged-" + stamp);
    for (int32_t attempt = 2; Exists(aside) || Exists(WithSuffix(aside, "-wal")); ++attempt) {
        aside = WithSuffix(file_, ".damaged-" + stamp + "-" + std::to_string(attempt));
    }
    for (const std::string_view suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path from = WithSuffix(file_, suffix);
        if (!Exists(from)) {
            continue;
        }
        std::error_code error;
        std::filesystem::rename(from, WithSuffix(aside, suffix), error);
        if (error) {
            Log::Error("cannot move the damaged preference store " + from.string() +
                       " aside: " + error.message());
            return false;
        }
    }
    damagedCopy_ = aside;
    Log::Warning("the preference store " + file_.string() + " was damaged (" + reason +
                 "); moved it to " + aside.string() + " and started an empty one");
    return true;
}

void SqlitePreferences::ReportFailure(const char* action) const {
    if (failureReported_) {
        return;
    }
    failureReported_ = true;
    Log::Error("the preference store " + file_.string() + " failed to " + action + ": " +
               sqlite3_errmsg(database_));
}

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

void SqlitePreferences::Write(sqlite3_stmt* statement) const {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        ReportFailure("write");
    }
}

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
    if (row == nullptr || sqlite3_column_type(row, 1) == SQLITE_NULL) {
        return std::string(defaultValue);
    }
    return std::string(ColumnText(row, 1));
}

void SqlitePreferences::SetInt(std::string_view key, int32_t value) {
    if (database_ == nullptr) {
        memory_.SetInt(key, value);
        return;
    }
    const Use use(set_);
    BindText(set_, 1, key);
    BindText(set_, 2, IntKind);
    sqlite3_bind_int(set_, 3, value);
    Write(set_);
}

void SqlitePreferences::SetFloat(std::string_view key, float value) {
    if (database_ == nullptr) {
        memory_.SetFloat(key, value);
        return;
    }
    const Use use(set_);
    BindText(set_, 1, key);
    BindText(set_, 2, FloatKind);
    sqlite3_bind_double(set_, 3, static_cast<double>(value));
    Write(set_);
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
    Write(set_);
}

void SqlitePreferences::DeleteKey(std::string_view key) {
    if (database_ == nullptr) {
        memory_.DeleteKey(key);
        return;
    }
    const Use use(delete_);
    BindText(delete_, 1, key);
    Write(delete_);
}

void SqlitePreferences::DeleteAll() {
    if (database_ == nullptr) {
        memory_.DeleteAll();
        return;
    }
    const Use use(deleteAll_);
    Write(deleteAll_);
}

}  // namespace platform
