/*
 * Keeps preferences in memory and mirrors each change to the browser's storage. The constructor
 * loads the stored entries into memory_, which then answers every read. Setters change memory_
 * first and then pass the tagged text to Write, so a value holds for the session even when the
 * browser refuses it.
 */
#include "platform/backends/web_preferences.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/number_text.h"

namespace platform {

namespace {

// Accepts only text that is a number to its last character and fits 32 bits: "-12" passes, while
// "12x", "+5" and an empty text fail.
bool ParseInt(std::string_view text, int32_t& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

BrowserEntries ParseBrowserEntries(std::string_view lines) {
    BrowserEntries read;
    while (!lines.empty()) {
        // The last line may lack a newline: find then gives npos, which is cut to the remaining
        // size, and the clamp below keeps remove_prefix within the view.
        const size_t end = std::min(lines.find('\n'), lines.size());
        const std::string_view line = lines.substr(0, end);
        lines.remove_prefix(std::min(end + 1, lines.size()));
        if (line.empty()) {
            continue;
        }
        // With exceptions turned off, a bad line yields a discarded value, which is no array and
        // so lands in the unreadable count.
        const auto entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_array() && entry.size() == 2 && entry[0].is_string() && entry[1].is_string()) {
            read.entries.emplace_back(entry[0].get<std::string>(), entry[1].get<std::string>());
        } else {
            ++read.unreadable;
        }
    }
    return read;
}

// The storage is not owned and must outlive this object.
WebPreferences::WebPreferences(IBrowserStorage* storage) : storage_(storage) {
    if (storage_ == nullptr) {
        Log::Warning(
            "preferences: the browser's storage cannot be used; nothing is kept after "
            "this page closes");
        return;
    }
    const BrowserEntries read = storage_->ReadAll(kPrefix);
    int32_t unreadable = read.unreadable;
    for (const auto& [fullKey, tagged] : read.entries) {
        if (!fullKey.starts_with(kPrefix)) {
            ++unreadable;
            continue;
        }
        const std::string_view key = std::string_view(fullKey).substr(kPrefix.size());
        // "roadwise/volume" holding "f:0.75" gives the key "volume", the tag "f:" and the value
        // "0.75". The size is checked because substr(2) throws on a text shorter than two
        // characters.
        const std::string_view value =
            tagged.size() >= 2 ? std::string_view(tagged).substr(2) : std::string_view();
        const std::string_view tag = std::string_view(tagged).substr(0, 2);
        int32_t number = 0;
        float real = 0.0f;
        if (tag == "i:" && ParseInt(value, number)) {
            memory_.SetInt(key, number);
        } else if (tag == "f:" && ParseFloat(value, real)) {
            memory_.SetFloat(key, real);
        } else if (tag == "s:") {
            memory_.SetString(key, value);
        } else {
            // Also reached when the tag is known but its number does not parse, as in "i:abc". The
            // entry stays in the storage.
            ++unreadable;
            continue;
        }
        keys_.emplace_back(key);
    }
    if (unreadable > 0) {
        Log::Warning("preferences: " + std::to_string(unreadable) +
                     " entries in the browser's storage could not be read and are ignored");
    }
}

void WebPreferences::Write(std::string_view key, std::string_view taggedValue) {
    if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) {
        keys_.emplace_back(key);
    }
    if (storage_ == nullptr) {
        return;
    }
    std::string fullKey(kPrefix);
    fullKey += key;
    // Set comes first in the condition so that later writes are still tried after a failure; the
    // flag only silences repeated warnings. It is never cleared, so persistent() stays false from
    // then on.
    if (!storage_->Set(fullKey, taggedValue) && !writeFailed_) {
        writeFailed_ = true;
        Log::Warning("preferences: the browser refused to store \"" + std::string(key) +
                     "\"; this session keeps its values in memory");
    }
}

void WebPreferences::SetInt(std::string_view key, int32_t value) {
    memory_.SetInt(key, value);
    Write(key, "i:" + std::to_string(value));
}

void WebPreferences::SetFloat(std::string_view key, float value) {
    memory_.SetFloat(key, value);
    Write(key, "f:" + FormatFloat(value));
}

void WebPreferences::SetString(std::string_view key, std::string_view value) {
    memory_.SetString(key, value);
    // The text follows the tag unaltered, so a value that itself begins with "i:" is stored as
    // "s:i:..." and still reads back as text.
    std::string tagged = "s:";
    tagged += value;
    Write(key, tagged);
}

void WebPreferences::DeleteKey(std::string_view key) {
    memory_.DeleteKey(key);
    if (const auto found = std::find(keys_.begin(), keys_.end(), key); found != keys_.end()) {
        keys_.erase(found);
    }
    if (storage_ != nullptr) {
        std::string fullKey(kPrefix);
        fullKey += key;
        storage_->Remove(fullKey);
    }
}

void WebPreferences::DeleteAll() {
    memory_.DeleteAll();
    if (storage_ != nullptr) {
        // Other pages of the same site may keep their own entries: only ours go.
        for (const auto& [fullKey, value] : storage_->ReadAll(kPrefix).entries) {
            storage_->Remove(fullKey);
        }
    }
    keys_.clear();
}

}  // namespace platform
