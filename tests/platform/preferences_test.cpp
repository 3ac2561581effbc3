/*
 * Holds each preference store to one contract and then checks the static Preferences facade in
 * front of them. The contract suite is parameterised by a factory, so the in-memory and the SQLite
 * store go through the same cases by way of IPreferenceStore. A key holds one value of one kind,
 * int, float or string, and reading it as another kind acts as if the key were absent. The last
 * test shows the facade switching between its own fallback store and an installed one.
 */
#include "platform/preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "platform/backends/sqlite_preferences.h"
#include "platform/data_folder.h"

namespace platform {
namespace {

// Every backend keeps the same contract, so the same cases run against each.
struct Backend {
    const char* name;
    std::function<std::unique_ptr<IPreferenceStore>()> make;
};

class PreferenceStoreContract : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override { store_ = GetParam().make(); }
    std::unique_ptr<IPreferenceStore> store_;
};

TEST_P(PreferenceStoreContract, AbsentKeysGiveTheDefaults) {
    EXPECT_FALSE(store_->HasKey("stars0"));
    // Without a default argument an absent key reads as 0, 0.0f or the empty string.
    EXPECT_EQ(store_->GetInt("stars0"), 0);
    EXPECT_EQ(store_->GetInt("stars0", 7), 7);
    EXPECT_EQ(store_->GetFloat("volume"), 0.0f);
    EXPECT_EQ(store_->GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(store_->GetString("starDate0_0"), "");
    EXPECT_EQ(store_->GetString("starDate0_0", "none"), "none");
}

TEST_P(PreferenceStoreContract, StoresEachKindExactly) {
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    store_->SetInt("low", lowest);
    store_->SetInt("high", highest);
    // One third has no finite decimal form, so the exact comparison below would catch a store that
    // rounds it on the way through text.
    store_->SetFloat("third", 1.0f / 3.0f);
    store_->SetFloat("max", std::numeric_limits<float>::max());
    store_->SetFloat("infinite", -std::numeric_limits<float>::infinity());
    store_->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store_->SetString("polish", "Zażółć gęślą jaźń");
    // The length is given because building from the literal alone would stop at the zero byte and
    // keep just "a".
    store_->SetString("nul", std::string("a\0b", 3));
    store_->SetString("empty", "");
    store_->SetString("", "empty key");
    // SQL text used as a key has to be treated as plain data. The "high" value is read once more
    // at the end to show that the table is still there.
    store_->SetString("quote'); DROP TABLE preferences; --", "injected");

    EXPECT_EQ(store_->GetInt("low"), lowest);
    EXPECT_EQ(store_->GetInt("high"), highest);
    EXPECT_EQ(store_->GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(store_->GetFloat("max"), std::numeric_limits<float>::max());
    EXPECT_EQ(store_->GetFloat("infinite"), -std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, so isnan is needed. The default of 1.0f makes a missing value
    // fail.
    EXPECT_TRUE(std::isnan(store_->GetFloat("nan", 1.0f)));
    EXPECT_EQ(store_->GetString("polish"), "Zażółć gęślą jaźń");
    EXPECT_EQ(store_->GetString("nul"), std::string("a\0b", 3));
    EXPECT_TRUE(store_->HasKey("empty"));
    // A stored empty text is not the same as an absent key, so the default must not appear.
    EXPECT_EQ(store_->GetString("empty", "default"), "");
    EXPECT_EQ(store_->GetString(""), "empty key");
    EXPECT_EQ(store_->GetString("quote'); DROP TABLE preferences; --"), "injected");
    EXPECT_EQ(store_->GetInt("high"), highest);
}

TEST_P(PreferenceStoreContract, ReadingAnotherKindGivesTheDefault_SettingReplacesTheKind) {
    store_->SetFloat("music", 1.0f);
    EXPECT_TRUE(store_->HasKey("music"));
    // The stored 1.0f is not converted: a store that did so would return 1 here and not the
    // default.
    EXPECT_EQ(store_->GetInt("music", -1), -1);
    EXPECT_EQ(store_->GetString("music", "x"), "x");
    store_->SetInt("music", 1);
    EXPECT_EQ(store_->GetInt("music"), 1);
    EXPECT_EQ(store_->GetFloat("music", -1.0f), -1.0f);
    store_->SetString("music", "on");
    EXPECT_EQ(store_->GetString("music"), "on");
    EXPECT_EQ(store_->GetInt("music", -1), -1);
}

TEST_P(PreferenceStoreContract, DeletesOneKeyOrAll) {
    store_->SetInt("stars0", 3);
    store_->SetInt("stars1", 4);
    store_->SetString("marker", "kept");
    store_->DeleteKey("stars0");
    // Deleting a key that was never set has no effect and raises no error.
    store_->DeleteKey("never-set");
    EXPECT_FALSE(store_->HasKey("stars0"));
    EXPECT_EQ(store_->GetInt("stars1"), 4);
    store_->DeleteAll();
    EXPECT_FALSE(store_->HasKey("stars1"));
    EXPECT_FALSE(store_->HasKey("marker"));
    // The store must remain usable after everything has been deleted.
    store_->SetString("marker", "again");
    EXPECT_EQ(store_->GetString("marker"), "again");
}

TEST_P(PreferenceStoreContract, RaiseIntNeverLowersAStoredInt) {
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        std::function<void(IPreferenceStore&)> before;
        int32_t raise;
        int32_t expected;
    };
    // The result is the larger of the stored int and the new one, and a value of another kind
    // counts as absent: the text "9" raised to 2 gives 2. The lowest int on an absent key must
    // still be written, which HasKey checks.
    const Case cases[] = {
        {"absent", [](IPreferenceStore&) {}, 3, 3},
        {"absent, lowest int", [](IPreferenceStore&) {}, lowest, lowest},
        {"higher", [](IPreferenceStore& s) { s.SetInt("stars0", 5); }, 3, 5},
        {"equal", [](IPreferenceStore& s) { s.SetInt("stars0", 5); }, 5, 5},
        {"lower", [](IPreferenceStore& s) { s.SetInt("stars0", 5); }, 7, 7},
        {"negative", [](IPreferenceStore& s) { s.SetInt("stars0", -2); }, -5, -2},
        {"highest", [](IPreferenceStore& s) { s.SetInt("stars0", 2147483647); }, 0, 2147483647},
        {"a text", [](IPreferenceStore& s) { s.SetString("stars0", "9"); }, 2, 2},
        {"a float", [](IPreferenceStore& s) { s.SetFloat("stars0", 9.0f); }, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one store, so each starts from an empty one. The neighbour stars1 is set
        // again to show that raising stars0 leaves it alone.
        store_->DeleteAll();
        store_->SetInt("stars1", 4);
        c.before(*store_);
        store_->RaiseInt("stars0", c.raise);
        EXPECT_TRUE(store_->HasKey("stars0"));
        // The default of -7 is none of the expected results, so an unwritten value cannot pass for
        // a right one.
        EXPECT_EQ(store_->GetInt("stars0", -7), c.expected);
        EXPECT_EQ(store_->GetInt("stars1"), 4);
    }
}

TEST_P(PreferenceStoreContract, SetStringsStoresEveryText) {
    store_->SetInt("starDate0_1", 3);
    store_->SetString("starDate0_2", "kept");
    // The entries cover a new key, one that held an int and an empty key with an empty text. The
    // default "absent" below tells that last one from a missing entry.
    const std::pair<std::string, std::string> entries[] = {
        {"starDate0_0", "2027-01-01T00:00:00Z"}, {"starDate0_1", "replaces an int"}, {"", ""}};
    store_->SetStrings(entries);
    // An empty list changes nothing; the texts written just before are checked after it.
    store_->SetStrings({});
    for (const auto& [key, value] : entries) {
        EXPECT_EQ(store_->GetString(key, "absent"), value) << key;
    }
    EXPECT_EQ(store_->GetString("starDate0_2"), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Backends, PreferenceStoreContract,
    testing::Values(Backend{"Memory", [] { return std::make_unique<MemoryPreferences>(); }},
                    Backend{"Sqlite",
                            [] {
                                return std::make_unique<SqlitePreferences>(
                                    DataFolder::Resolve(std::nullopt) /
                                    SqlitePreferences::FileName);
                            }}),
    [](const testing::TestParamInfo<Backend>& info) { return info.param.name; });

TEST(PreferencesFacade, WorksWithNoStoreInstalled_AndForwardsToTheInstalledOne) {
    // With no store installed the facade keeps values in a fallback of its own.
    Preferences::SetStore(nullptr);
    Preferences::SetInt("selectedCar", 2);
    EXPECT_EQ(Preferences::GetInt("selectedCar"), 2);

    MemoryPreferences installed;
    Preferences::SetStore(&installed);
    // The value set earlier stays in the fallback and is not copied into the newly installed
    // store.
    EXPECT_FALSE(Preferences::HasKey("selectedCar"));
    Preferences::SetInt("music", 0);
    Preferences::SetFloat("volume", 0.25f);
    Preferences::SetString("starDate0_0", "2026-12-23T14:05:09Z");
    EXPECT_EQ(installed.GetInt("music", 1), 0);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Preferences::GetString("starDate0_0"), "2026-12-23T14:05:09Z");
    Preferences::DeleteKey("music");
    EXPECT_FALSE(installed.HasKey("music"));
    Preferences::DeleteAll();
    EXPECT_EQ(installed.size(), 0u);

    // Taken out while installed is still alive. The fallback still has its 2, so DeleteAll above
    // reached just the installed store.
    Preferences::SetStore(nullptr);
    EXPECT_EQ(Preferences::GetInt("selectedCar"), 2);
    // The fallback outlives this test, so it is emptied for the tests that follow.
    Preferences::DeleteAll();
}

}  // namespace
}  // namespace platform
