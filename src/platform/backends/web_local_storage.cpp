/*
 * Connects the preference logic to window.localStorage through small JavaScript functions. Each of
 * them catches what the browser throws, so a refusal reaches C++ as a 0, a shorter list or nothing
 * at all, not as an exception. LocalStorage copies its string views into strings first, because
 * the JavaScript side needs null-terminated text. OpenLocalStorage tries the storage out before it
 * hands over an object.
 */
#include <emscripten/emscripten.h>

#include <cstdlib>

#include "platform/backends/web_preferences.h"

namespace platform {

namespace {

// clang-format off
EM_JS(int, roadwise_storage_usable, (), {
    try {
        const probe = "roadwise/.probe";
        // Only a real write shows that storage works: a browser may expose the object and still
        // throw on setItem.
        window.localStorage.setItem(probe, "1");
        window.localStorage.removeItem(probe);
        return 1;
    } catch (e) {
        return 0;
    }
});

// Every entry under the prefix as a JSON array [key, value] a line, in one malloc'd string.
// One line each, so that an entry whose strings cannot be read loses only itself.
EM_JS(char*, roadwise_storage_read_all, (const char* prefix), {
    const wanted = UTF8ToString(prefix);
    const lines = [];
    try {
        const storage = window.localStorage;
        for (let i = 0; i < storage.length; ++i) {
            const key = storage.key(i);
            if (key !== null && key.startsWith(wanted)) {
                // JSON escapes a line break inside a key or value, so the newline that joins the
                // entries cannot occur within one.
                lines.push(JSON.stringify([key, storage.getItem(key)]));
            }
        }
    } catch (e) {
    }
    const text = lines.join("\n");
    const size = lengthBytesUTF8(text) + 1;
    const block = _malloc(size);
    stringToUTF8(text, block, size);
    return block;
});

// setItem throws when the quota is used up or storage is blocked; the 0 returned then becomes
// false in Set.
EM_JS(int, roadwise_storage_set, (const char* key, const char* value, int valueSize), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value, valueSize));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, roadwise_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});
// clang-format on

class LocalStorage : public IBrowserStorage {
public:
    BrowserEntries ReadAll(std::string_view prefix) const override {
        const std::string wanted(prefix);
        char* block = roadwise_storage_read_all(wanted.c_str());
        BrowserEntries read = ParseBrowserEntries(block);
        // The block came from the module's malloc and belongs to this caller. The parsed entries
        // hold their own copies, so it can go now.
        std::free(block);
        return read;
    }

    bool Set(std::string_view key, std::string_view value) override {
        const std::string fullKey(key);
        const std::string text(value);
        return roadwise_storage_set(fullKey.c_str(), text.c_str(), static_cast<int>(text.size())) !=
               0;
    }

    void Remove(std::string_view key) override {
        const std::string fullKey(key);
        roadwise_storage_remove(fullKey.c_str());
    }
};

}  // namespace

std::unique_ptr<IBrowserStorage> OpenLocalStorage() {
    if (roadwise_storage_usable() == 0) {
        return nullptr;
    }
    return std::make_unique<LocalStorage>();
}

}  // namespace platform
