/*
 * Supplies the parts of the settings store that need no file: default bulk operations built from
 * the basic calls, a map-backed store, and the pointer that selects the current store. A caller's
 * request goes through Preferences::Store(), which is looked up on each call, so installing
 * another store takes effect at once. Values are not carried over from one store to the next.
 */
#include "platform/preferences.h"

#include <limits>

namespace platform {

void IPreferenceStore::RaiseInt(std::string_view key, int32_t value) {
    // With an absent key GetInt gives the minimum, which is not below a value that is itself the
    // minimum; HasKey lets that value be stored too.
    if (GetInt(key, std::numeric_limits<int32_t>::min()) < value || !HasKey(key)) {
        SetInt(key, value);
    }
}

void IPreferenceStore::SetStrings(std::span<const std::pair<std::string, std::string>> entries) {
    // Entries are written one by one in order, so a repeated key ends with its last text.
    for (const auto& [key, value] : entries) {
        SetString(key, value);
    }
}

bool MemoryPreferences::HasKey(std::string_view key) const {
    return entries_.contains(key);
}

int32_t MemoryPreferences::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto entry = entries_.find(key);
    // get_if gives null when the entry holds another kind, so a missing key and a wrong kind both
    // end in the default.
    const auto* value = entry == entries_.end() ? nullptr : std::get_if<int32_t>(&entry->second);
    return value != nullptr ? *value : defaultValue;
}

float MemoryPreferences::GetFloat(std::string_view key, float defaultValue) const {
    const auto entry = entries_.find(key);
    const auto* value = entry == entries_.end() ? nullptr : std::get_if<float>(&entry->second);
    return value != nullptr ? *value : defaultValue;
}

std::string MemoryPreferences::GetString(std::string_view key,
                                         std::string_view defaultValue) const {
    const auto entry = entries_.find(key);
    const auto* value =
        entry == entries_.end() ? nullptr : std::get_if<std::string>(&entry->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

void MemoryPreferences::SetInt(std::string_view key, int32_t value) {
    entries_.insert_or_assign(std::string(key), value);
}

void MemoryPreferences::SetFloat(std::string_view key, float value) {
    entries_.insert_or_assign(std::string(key), value);
}

void MemoryPreferences::SetString(std::string_view key, std::string_view value) {
    entries_.insert_or_assign(std::string(key), std::string(value));
}

void MemoryPreferences::DeleteKey(std::string_view key) {
    const auto entry = entries_.find(key);
    if (entry != entries_.end()) {
        entries_.erase(entry);
    }
}

void MemoryPreferences::DeleteAll() {
    entries_.clear();
}

namespace {
IPreferenceStore* installedStore = nullptr;
}  // namespace

void Preferences::SetStore(IPreferenceStore* store) {
    installedStore = store;
}

IPreferenceStore& Preferences::Store() {
    // Built on the first call and kept until exit, so its entries are still there when nullptr is
    // installed again.
    static MemoryPreferences fallback;
    return installedStore != nullptr ? *installedStore : fallback;
}

}  // namespace platform
