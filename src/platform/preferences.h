#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace platform {

// A persistent key-value store of integers, floats and texts.
//
// Every key holds one value of one kind; setting a key replaces both its value and its kind.
// Reading a key as a kind other than the one it holds gives the default, as if it were absent
// (GetInt of a float key does not round it); HasKey is true whatever the kind.
class IPreferenceStore {
public:
    virtual ~IPreferenceStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = "") const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Stores value unless the key already holds an int at least as large. A store that can
    // does it in one step, so a larger count written meanwhile by another process stays.
    virtual void RaiseInt(std::string_view key, int32_t value);
    // Stores every text, or none of them where the store can promise that.
    virtual void SetStrings(std::span<const std::pair<std::string, std::string>> entries);
};

// Keeps everything in memory: for tests, and the fallback when no file can be used.
class MemoryPreferences : public IPreferenceStore {
public:
    bool HasKey(std::string_view key) const override;
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
    void SetInt(std::string_view key, int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    size_t size() const { return entries_.size(); }

private:
    std::map<std::string, std::variant<int32_t, float, std::string>, std::less<>> entries_;
};

// The store the game uses, forwarding to the installed backend (an in-memory one until the
// application installs another).
class Preferences {
public:
    // nullptr restores the in-memory default. The store is not owned and must outlive its use.
    static void SetStore(IPreferenceStore* store);
    static IPreferenceStore& Store();

    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
        return Store().GetString(key, defaultValue);
    }
    static void SetString(std::string_view key, std::string_view value) {
        Store().SetString(key, value);
    }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static void RaiseInt(std::string_view key, int32_t value) { Store().RaiseInt(key, value); }
    static void SetStrings(std::span<const std::pair<std::string, std::string>> entries) {
        Store().SetStrings(entries);
    }
};

}  // namespace platform
