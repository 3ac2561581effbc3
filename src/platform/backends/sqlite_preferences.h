#pragma once

#include <platform_backend_gate.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The preference store in an SQLite file: one table (key, kind, value), WAL journal, every
// write its own committed transaction.
//
// A file that cannot be opened or is damaged (not a database, failing the integrity check, a
// table of the wrong shape) is moved aside to "<file>.damaged-YYYYMMDDTHHMMSSZ", together with
// its -wal and -shm files, reported once as a warning, and replaced by an empty store. If no
// store can be created there, or the file is locked by another process, the store keeps its
// values in memory for this session and says so in the log. Either way construction succeeds.
class SqlitePreferences : public IPreferenceStore {
public:
    static constexpr std::string_view FileName = "preferences.sqlite";

    explicit SqlitePreferences(std::filesystem::path file);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    const std::filesystem::path& file() const { return file_; }
    bool persistent() const { return database_ != nullptr; }  // false once fallen back to memory
    // Where a damaged store found at start-up was moved.
    const std::optional<std::filesystem::path>& damagedCopy() const { return damagedCopy_; }

    bool HasKey(std::string_view key) const override;
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
    void SetInt(std::string_view key, int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

private:
    struct OpenFailure {
        std::string reason;
        bool busy = false;
    };
    class Use;

    std::optional<OpenFailure> TryOpen();
    std::optional<OpenFailure> Connect(int flags);
    std::optional<OpenFailure> Inspect(bool& needsTable);
    std::optional<OpenFailure> Prepare(bool needsTable);
    OpenFailure Failure(int code) const;
    void Close();
    bool MoveAside(const std::string& reason);
    sqlite3_stmt* FindValue(std::string_view key, std::string_view kind) const;
    void Write(sqlite3_stmt* statement) const;
    void ReportFailure(const char* action) const;

    std::filesystem::path file_;
    std::optional<std::filesystem::path> damagedCopy_;
    sqlite3* database_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    mutable bool failureReported_ = false;
    MemoryPreferences memory_;
};

}  // namespace platform
