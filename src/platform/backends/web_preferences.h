#pragma once

#include <platform_backend_gate.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/preferences.h"

namespace platform {

// What the browser's storage handed over: the entries, and how many it could not.
struct BrowserEntries {
    std::vector<std::pair<std::string, std::string>> entries;
    int32_t unreadable = 0;
};

// A browser's key-value storage of strings (localStorage), behind a seam so the preference
// logic above it is tested without a browser.
class IBrowserStorage {
public:
    virtual ~IBrowserStorage() = default;
    // Every entry whose key starts with the prefix (prefix included).
    virtual BrowserEntries ReadAll(std::string_view prefix) const = 0;
    // False when the browser refuses (storage full, disabled, private browsing).
    virtual bool Set(std::string_view key, std::string_view value) = 0;
    virtual void Remove(std::string_view key) = 0;
};

// The page's localStorage; null when the page may not use it (then the game keeps its
// preferences in memory).
std::unique_ptr<IBrowserStorage> OpenLocalStorage();

// The page hands its entries over as one JSON array [key, value] a line. A page string may
// hold what no UTF-8 can (a lone UTF-16 surrogate): such a line, or any other that does not
// read as two strings, loses only its own entry and is counted.
BrowserEntries ParseBrowserEntries(std::string_view lines);

// Preferences kept in the browser's storage, one entry per key under "roadwise/", the value
// tagged with its kind ("i:12", "f:0.75", "s:text"), so a reload reads back what was written.
// Each write goes to the storage at once, as the desktop store commits each one. An entry
// this store cannot read (edited by hand, another version) is ignored with one warning. When
// the storage refuses a write, the value still holds in memory for the session and one log
// line says so.
class WebPreferences : public IPreferenceStore {
public:
    static constexpr std::string_view kPrefix = "roadwise/";

    // Storage may be null: everything stays in memory.
    explicit WebPreferences(IBrowserStorage* storage);

    bool persistent() const { return storage_ != nullptr && !writeFailed_; }

    bool HasKey(std::string_view key) const override { return memory_.HasKey(key); }
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override {
        return memory_.GetInt(key, defaultValue);
    }
    void SetInt(std::string_view key, int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override {
        return memory_.GetFloat(key, defaultValue);
    }
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override {
        return memory_.GetString(key, defaultValue);
    }
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

private:
    void Write(std::string_view key, std::string_view taggedValue);

    IBrowserStorage* storage_;
    MemoryPreferences memory_;
    std::vector<std::string> keys_;  // what this store wrote or read, for DeleteAll
    bool writeFailed_ = false;
};

}  // namespace platform
