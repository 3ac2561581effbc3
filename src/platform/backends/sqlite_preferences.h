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
// write its own committed transaction (SetStrings one for all its texts).
//
// Only a file that is damaged (not a database, failing the integrity check, a table of the
// wrong shape, a folder in its place) is moved aside to "<file>.damaged-YYYYMMDDTHHMMSSZ",
// together with its -wal and -shm files, reported once as a warning, and replaced by an empty
// store. Any other trouble (a full disk, an I/O error, no permission, a read-only file or
// folder, another process holding the lock) leaves the file exactly as it is: the store reads
// whatever it can from it, keeps every value in memory for this session and says so in one
// log line. A write that fails later does the same, so the new value still holds until the
// game ends. Construction always succeeds.
class SqlitePreferences : public IPreferenceStore {
public:
    static constexpr std::string_view FileName = "preferences.sqlite";

    explicit SqlitePreferences(std::filesystem::path file);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    const std::filesystem::path& file() const { return file_; }
    // False once the session keeps its values in memory only.
    bool persistent() const { return database_ != nullptr; }
    // Where a damaged store found at start-up was moved.
    const std::optional<std::filesystem::path>& damagedCopy() const { return damagedCopy_; }

    // What a look at a store that writes nothing finds: no file is made, changed or moved,
    // not even a -shm index (a journal that needs one is read from a private copy).
    struct Snapshot {
        enum class State { missing, readable, damaged, unreadable };
        State state = State::missing;
        // The damage, why nothing could be read, or (readable) why the newest values in the
        // journal could not be, so that older ones were.
        std::string note;
        MemoryPreferences values;
    };
    static Snapshot Read(const std::filesystem::path& file);

    bool HasKey(std::string_view key) const override;
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
    void SetInt(std::string_view key, int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void RaiseInt(std::string_view key, int32_t value) override;
    // One transaction.
    void SetStrings(std::span<const std::pair<std::string, std::string>> entries) override;

private:
    struct OpenFailure {
        std::string reason;
        bool damaged = false;  // only a damaged file is moved aside
        bool busy = false;
    };
    class Use;
    struct Closed {};
    struct ReadResult {
        std::optional<int32_t> values;  // how many were read; nothing when none could be
        std::optional<OpenFailure> damage;
        std::string reason;        // why the last way of reading failed
        std::string newestUnread;  // why the journal's values could not be read
    };

    SqlitePreferences(std::filesystem::path file, Closed);

    std::optional<OpenFailure> TryOpen();
    std::optional<OpenFailure> Connect(const std::string& name, int flags);
    std::optional<OpenFailure> Inspect(bool& needsTable);
    std::optional<OpenFailure> Prepare(bool needsTable);
    OpenFailure Failure(int code) const;
    void Close();
    std::optional<std::string> MoveAside(const std::string& reason);
    void RemoveEmptyJournal();
    // Into memory_. direct: the file itself may get the -shm index a journal needs.
    ReadResult ReadWhatCanBeRead(bool inspect, bool direct);
    void ContinueInMemory(const char* action, const std::string& reason);
    sqlite3_stmt* FindValue(std::string_view key, std::string_view kind) const;
    bool Write(sqlite3_stmt* statement);
    void ReportFailure(const char* action) const;

    std::filesystem::path file_;
    std::optional<std::filesystem::path> damagedCopy_;
    sqlite3* database_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* raise_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    mutable bool failureReported_ = false;
    MemoryPreferences memory_;
};

}  // namespace platform
