/*
 * Checks the browser preference store against a fake of the page's storage. Values go through
 * WebPreferences into a map as tagged text under a "roadwise/" key, and a second store built on
 * the same map plays the part of a page reload. The fake can also refuse writes, or add raw lines
 * that pass through ParseBrowserEntries, so the tests cover entries that are malformed, foreign or
 * impossible to save. Log captures check that such trouble is reported once and not per entry or
 * write.
 */
#include "platform/backends/web_preferences.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace platform {
namespace {

// localStorage as the page has it: strings under keys, shared with whatever else the site
// keeps there, and able to refuse writes (full, or disabled by the browser).
class FakeStorage : public IBrowserStorage {
public:
    // Joins two sources: map entries under the prefix, and whatever the handed-over lines parse
    // to. The latter are not filtered by prefix here, so a test must write full keys in them.
    BrowserEntries ReadAll(std::string_view prefix) const override {
        BrowserEntries out;
        for (const auto& [key, value] : entries) {
            if (key.starts_with(prefix)) {
                out.entries.emplace_back(key, value);
            }
        }
        // What the page's own reader makes of the lines the page hands over.
        const BrowserEntries page = ParseBrowserEntries(handedOver);
        out.entries.insert(out.entries.end(), page.entries.begin(), page.entries.end());
        out.unreadable += page.unreadable;
        return out;
    }
    // A refusal leaves the map as it was, including an older value under the same key.
    bool Set(std::string_view key, std::string_view value) override {
        if (refuse) {
            return false;
        }
        entries[std::string(key)] = std::string(value);
        return true;
    }
    void Remove(std::string_view key) override { entries.erase(std::string(key)); }

    std::map<std::string, std::string> entries;
    std::string handedOver;  // lines as the page hands them over
    bool refuse = false;
};

TEST(WebPreferences, EveryKindComesBackExactlyAfterAReload) {
    FakeStorage storage;
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    {
        WebPreferences store(&storage);
        store.SetInt("stars0", 3);
        store.SetInt("lowest", lowest);
        // 0.1 has no exact binary form and the next value is the smallest positive float, so the
        // exact comparisons after the reload pass only if the stored text keeps enough digits.
        store.SetFloat("volume", 0.1f);
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetString("starDate0_0", "2026-12-24T09:00:00Z");
        // Holds colons and letters outside ASCII: only the first colon of the stored text may
        // separate the tag from the value.
        store.SetString("name", "Zażółć gęślą jaźń: a:b");
        store.SetString("empty", "");
        EXPECT_TRUE(store.persistent());
    }
    EXPECT_EQ(storage.entries.at("roadwise/stars0"), "i:3") << "written at once, tagged";

    WebPreferences reloaded(&storage);
    EXPECT_EQ(reloaded.GetInt("stars0"), 3);
    EXPECT_EQ(reloaded.GetInt("lowest"), lowest);
    EXPECT_EQ(reloaded.GetFloat("volume"), 0.1f);
    EXPECT_EQ(reloaded.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(reloaded.GetString("starDate0_0"), "2026-12-24T09:00:00Z");
    EXPECT_EQ(reloaded.GetString("name"), "Zażółć gęślą jaźń: a:b");
    // An empty string is a stored value, not a missing one; the non-empty default below would give
    // away a store that confuses the two.
    EXPECT_TRUE(reloaded.HasKey("empty"));
    EXPECT_EQ(reloaded.GetString("empty", "default"), "");
    // A key keeps its kind: asked as another kind it gives the default, as on the desktop.
    EXPECT_EQ(reloaded.GetFloat("stars0", -1.0f), -1.0f);
    EXPECT_EQ(reloaded.GetInt("volume", -1), -1);
}

TEST(WebPreferences, UnreadableEntriesAreIgnoredWithOneWarning) {
    FakeStorage storage;
    // Six entries carry the game's prefix and one is good. The five others have a non-number, no
    // digits, an unknown tag, no colon, and a number above the 32-bit limit of 2147483647. The
    // foreign entry must not add to that count.
    storage.entries = {{"roadwise/stars0", "i:2"},  {"roadwise/stars1", "i:two"},
                       {"roadwise/volume", "f:"},   {"roadwise/odd", "x:1"},
                       {"roadwise/short", "i"},     {"roadwise/big", "i:99999999999"},
                       {"other-game/stars0", "i:9"}};
    LogCapture log;
    WebPreferences store(&storage);
    EXPECT_EQ(store.GetInt("stars0"), 2);
    for (const char* key : {"stars1", "volume", "odd", "short", "big"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
    }
    EXPECT_FALSE(store.HasKey("other-game/stars0"));
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_TRUE(log.Contains("5 entries"));
}

TEST(WebPreferences, AnEntryThePageCannotHandOverLosesOnlyItself) {
    // What JSON.stringify makes of page strings: a lone surrogate is escaped (or, in older
    // browsers, turned into bytes that are not UTF-8), and must not take the others with it.
    const struct {
        const char* name;
        std::string line;
    } bad[] = {
        {"lone high surrogate in a value", R"(["roadwise/stars2","s:\ud800"])"},
        {"lone low surrogate in a key", R"(["roadwise/\udc00","i:1"])"},
        {"surrogate bytes", "[\"roadwise/starDate0_0\",\"s:\xed\xa0\x80\"]"},
        {"not two strings", R"(["roadwise/music",1])"},
        {"cut short", R"(["roadwise/sound","i:)"},
    };
    // Two lines joined by a real newline. The \n inside the second is a JSON escape, so it belongs
    // to the value and must not split the line.
    const std::string good = R"(["roadwise/stars0","i:5"])"
                             "\n"
                             R"(["roadwise/name","s:a\nb"])";
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        // The bad line comes first, so a reader that stopped at the first error would lose both
        // good entries.
        const BrowserEntries read = ParseBrowserEntries(c.line + "\n" + good + "\n");
        EXPECT_EQ(read.unreadable, 1);
        EXPECT_EQ(read.entries, (std::vector<std::pair<std::string, std::string>>{
                                    {"roadwise/stars0", "i:5"}, {"roadwise/name", "s:a\nb"}}));
    }

    FakeStorage storage;
    // The unknown tag passes the page's reader and is rejected only by the store. With the five
    // bad lines below, that makes the 6 entries of the single warning, so both kinds of loss are
    // added together.
    storage.entries = {{"roadwise/stars1", "i:3"}, {"roadwise/odd", "x:1"}};
    for (const auto& c : bad) {
        storage.handedOver += c.line + "\n";
    }
    // No newline follows the last line, which must be read all the same.
    storage.handedOver += good;
    LogCapture log;
    WebPreferences store(&storage);
    EXPECT_EQ(store.GetInt("stars0"), 5);
    EXPECT_EQ(store.GetInt("stars1"), 3);
    EXPECT_EQ(store.GetString("name"), "a\nb");
    EXPECT_FALSE(store.HasKey("stars2"));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_TRUE(log.Contains("6 entries")) << log.entries()[0].message;
    // The next star adds to the count read, rather than overwriting a count never seen.
    store.RaiseInt("stars0", 1);
    // Raising to 1 leaves the 5 that was read. Had the entry been lost with the bad lines, the
    // count would now be 1.
    EXPECT_EQ(store.GetInt("stars0"), 5);
}

TEST(WebPreferences, DeletingTouchesOnlyTheGamesOwnEntries) {
    FakeStorage storage;
    storage.entries = {{"other-game/stars0", "i:9"}, {"roadwise/stars0", "i:1"}};
    WebPreferences store(&storage);
    store.SetInt("music", 1);
    store.DeleteKey("stars0");
    EXPECT_FALSE(store.HasKey("stars0"));
    EXPECT_EQ(storage.entries.count("roadwise/stars0"), 0u);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("music"));
    // Comparing the whole map shows both that the game's entries are gone and that the other
    // game's entry is unchanged.
    EXPECT_EQ(storage.entries, (std::map<std::string, std::string>{{"other-game/stars0", "i:9"}}));
    // A new store has only the storage to read from, so this rules out a deletion made in memory
    // alone.
    EXPECT_FALSE(WebPreferences(&storage).HasKey("music"));
}

TEST(WebPreferences, ARefusedWriteStillHoldsForTheSession) {
    FakeStorage storage;
    WebPreferences store(&storage);
    // Set after construction, so the store starts with working storage and learns of the trouble
    // from its first write.
    storage.refuse = true;
    LogCapture log;
    store.SetInt("stars0", 1);
    store.SetInt("stars1", 1);
    EXPECT_EQ(store.GetInt("stars0"), 1);
    // One refused write is enough to end the claim of persistence, while the value above stays
    // readable from memory.
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(log.entries().size(), 1u) << "said once, not at every write";
    EXPECT_TRUE(storage.entries.empty());
}

TEST(WebPreferences, WithoutStorageEverythingStaysInMemory) {
    LogCapture log;
    // A null storage is a valid argument. The capture begins before this line, so the one message
    // expected at the end covers construction, the write and the deletion.
    WebPreferences store(nullptr);
    store.SetString("language", "pl");
    EXPECT_EQ(store.GetString("language"), "pl");
    EXPECT_FALSE(store.persistent());
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("language"));
    EXPECT_EQ(log.entries().size(), 1u);
}

}  // namespace
}  // namespace platform
