/*
 * Tests the table of game texts: how its comma-separated lines are read, how a text is looked up
 * by string id and language, and what a faulty line does. Most tests load a short text into a
 * manager outside any scene, choose the language and compare the answer, where "error" stands for
 * a text that is not there. The selected language is static and shared by all managers, so a test
 * that changes it affects the next lookup everywhere. The last two tests use the game's own table,
 * first read directly and then loaded by a manager in a scene.
 */
#include "localization/localization_manager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content_loader.h"
#include "support/world.h"

namespace {

using game::Language;
using game::LocalizationManager;
using game::LocalizedString;

// The loader skips the first non-empty line whatever it holds, so a text without this line would
// lose its first entry.
constexpr const char* kHeader = "key,EN,PL\n";

// The header line followed by the given pieces. Appending piece by piece, rather than adding
// literals to a temporary string, keeps GCC 12 from a false -Warray-bounds in the string's copy
// when the library's headers come precompiled.
std::string Csv(std::initializer_list<std::string_view> pieces) {
    std::string text = kHeader;
    for (std::string_view piece : pieces) {
        text += piece;
    }
    return text;
}

class LocalizationTest : public testing::Test {
protected:
    // The language outlives the fixture because it is static. Putting Polish back keeps one test's
    // choice out of the next, and LookupByTrackAndTheStaticLanguage expects to start in Polish.
    ~LocalizationTest() override { LocalizationManager::selectedLanguage = Language::PL; }

    // Leaves the language changed after the call, so a later plain GetString answers in the
    // language asked for here.
    const std::string& Get(LocalizedString id, Language language) {
        LocalizationManager::ChangeLanguage(language);
        return table.GetString(id);
    }

    // Declared before the table, so it is built first and destroyed last. Its random generator
    // also decides which variant a lookup returns.
    platform_test::World world;
    LocalizationManager table;  // not in a scene: it reads only the text it is given
};

TEST_F(LocalizationTest, AssetFormat_EdgeCases) {
    struct Case {
        const char* name;
        const char* lines;  // after the header
        LocalizedString id;
        Language language;
        const char* expected;
    };
    // A "[" both opens and closes a cell in which commas are plain text: "[A, B[" is the one text
    // "A, B". Texts fill the slots EN, PL and END in that order, so a line may carry three. An
    // empty cell between commas is a real, empty text, while a cell that is missing, or only
    // hinted at by a trailing comma, leaves its slot unfilled and the lookup gives "error".
    const Case cases[] = {
        {"first text column is English", "TIME,A,B", LocalizedString::TIME, Language::EN, "A"},
        {"second text column is Polish", "TIME,A,B", LocalizedString::TIME, Language::PL, "B"},
        {"a key never read answers error", "TIME,A,B", LocalizedString::SCORE, Language::EN,
         "error"},
        {"letter case of keys is ignored", "score,A,B", LocalizedString::SCORE, Language::PL, "B"},
        {"blanks around keys are ignored", "  Score \t,A,B", LocalizedString::SCORE, Language::EN,
         "A"},
        {"bracketed text keeps its comma", "[HOW_TO_PLAY[,[A, B[,C", LocalizedString::HOW_TO_PLAY,
         Language::EN, "A, B"},
        {"the cell after a bracketed one", "[HOW_TO_PLAY[,[A, B[,C", LocalizedString::HOW_TO_PLAY,
         Language::PL, "C"},
        {"backslash n becomes a line feed", "INFO,A\\nB,C", LocalizedString::INFO, Language::EN,
         "A\nB"},
        {"nothing else is unescaped", "INFO,A\\tB \"q\" ,C", LocalizedString::INFO, Language::EN,
         "A\\tB \"q\" "},
        {"an empty cell is an empty text", "MENU,,C", LocalizedString::MENU, Language::EN, ""},
        {"the cell after an empty one", "MENU,,C", LocalizedString::MENU, Language::PL, "C"},
        {"a missing cell leaves its slot empty", "CAR,A", LocalizedString::CAR, Language::PL,
         "error"},
        {"a trailing comma adds no cell", "CAR,A,", LocalizedString::CAR, Language::PL, "error"},
        {"a closing bracket at the end adds no cell", "CAR,[A[", LocalizedString::CAR, Language::PL,
         "error"},
        {"a third text fills the END slot only", "CAR,A,B,C", LocalizedString::CAR, Language::END,
         "C"},
        {"NONE is never filled", "CAR,A,B,C", LocalizedString::CAR, Language::NONE, "error"},
        {"a language past the slots", "CAR,A,B,C", LocalizedString::CAR, static_cast<Language>(4),
         "error"},
        {"END names no string", "CAR,A,B", LocalizedString::END, Language::EN, "error"},
        {"a carriage return stays in the last cell", "CAR,A,B\r", LocalizedString::CAR,
         Language::PL, "B\r"},
        {"empty lines are ignored", "\n\nCAR,A,B\n\n", LocalizedString::CAR, Language::EN, "A"},
        {"the extra fault string has a key", "GAME_OVER_STOPPING_BETWEEN_LINES,A,B",
         LocalizedString::GAME_OVER_STOPPING_BETWEEN_LINES, Language::PL, "B"},
    };
    for (const Case& c : cases) {
        // A new manager for each case, so that a text left from an earlier line cannot answer for
        // this one.
        LocalizationManager fresh;
        // No error is expected in any case here: short lines, blank lines and a third text are all
        // accepted, and only the lookup shows the difference.
        EXPECT_EQ(fresh.LoadLocalization(Csv({c.lines}), "strings.csv"),
                  std::nullopt)
            << c.name;
        // The language may be chosen after loading, because a load reads the texts of all columns.
        LocalizationManager::ChangeLanguage(c.language);
        EXPECT_EQ(fresh.GetString(c.id), c.expected) << c.name;
    }
}

// The TIME line looks like data but comes first, so it is taken for the header and its texts are
// lost. The two blank lines before it do not count as a header.
TEST_F(LocalizationTest, TheFirstNonEmptyLineIsAlwaysTheHeader) {
    ASSERT_EQ(table.LoadLocalization("\n\nTIME,A,B\nSCORE,C,D\n", "strings.csv"), std::nullopt);
    EXPECT_EQ(Get(LocalizedString::TIME, Language::EN), "error");
    EXPECT_EQ(Get(LocalizedString::SCORE, Language::EN), "C");
}

TEST_F(LocalizationTest, ErrorsEndTheLoadingAtTheirLineAndKeepWhatWasReadBefore) {
    struct Case {
        const char* name;
        const char* badLine;
        const char* message;
    };
    // A message is matched by a part of it, so the wording around that part may change freely.
    const Case cases[] = {
        {"unknown key", "NOT_A_STRING,A,B", "\"NOT_A_STRING\" is not the name of a string"},
        {"END is no key", "END,A,B", "\"END\" is not the name of a string"},
        {"quoted key", "\"TIME\",A,B", "is not the name of a string"},
        {"unclosed bracket", "CAR,[A, B", "has no closing \"[\""},
        {"five cells", "CAR,A,B,C,D", "at most 3 texts, this one 4"},
    };
    for (const Case& c : cases) {
        LocalizationManager fresh;
        const std::string text =
            Csv({"TIME,A,B\n\n", c.badLine, "\nSCORE,C,D\n"});
        const auto error = fresh.LoadLocalization(text, "strings.csv");
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(error->file(), "strings.csv") << c.name;
        EXPECT_EQ(error->line(), 4) << c.name;
        EXPECT_NE(error->message().find(c.message), std::string::npos)
            << c.name << ": " << error->what();
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the text begins with the file and line.
        EXPECT_EQ(std::string(error->what()).rfind("strings.csv:4: ", 0), 0u) << error->what();
        LocalizationManager::ChangeLanguage(Language::EN);
        EXPECT_EQ(fresh.GetString(LocalizedString::TIME), "A") << c.name;
        // Two of the bad lines have a valid key, CAR; even then no part of the line may be stored.
        EXPECT_EQ(fresh.GetString(LocalizedString::CAR), "error") << c.name;
        EXPECT_EQ(fresh.GetString(LocalizedString::SCORE), "error") << c.name;
    }
}

TEST_F(LocalizationTest, AKeyOnSeveralLinesGivesVariantsChosenAtRandomPerCall) {
    ASSERT_EQ(table.LoadLocalization(Csv({"INFO,A,X\nINFO,B,Y\nINFO,C\n"}),
                                     "strings.csv"),
              std::nullopt);
    // Each queued number is the index of the variant to return, in file order: 2 gives "C", 0
    // gives "A" and 1 gives "B".
    world.random.QueueInt(2).QueueInt(0).QueueInt(1);
    EXPECT_EQ(Get(LocalizedString::INFO, Language::EN), "C");
    EXPECT_EQ(Get(LocalizedString::INFO, Language::EN), "A");
    EXPECT_EQ(Get(LocalizedString::INFO, Language::EN), "B");
    // Polish has two variants: the third line had no Polish text.
    world.random.QueueInt(1);
    EXPECT_EQ(Get(LocalizedString::INFO, Language::PL), "Y");
    // Fails if the draws asked for by the lookups differ from those queued above.
    EXPECT_FALSE(world.random.Mismatch()) << world.random.MismatchReport();

    std::set<std::string> seen;
    // Ends the scripted draws so that the generator picks by itself. With even odds, 200 draws
    // would miss one of three variants less than once in 10^30 runs.
    world.random.Clear();
    for (int i = 0; i < 200; ++i) {
        seen.insert(Get(LocalizedString::INFO, Language::EN));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C"}));
}

TEST_F(LocalizationTest, LookupByTrackAndTheStaticLanguage) {
    // The last line has no line feed and must still be read.
    ASSERT_EQ(
        table.LoadLocalization(
            Csv({"DISTANCE,Distance,Dystans\nSCORE,Score,Wynik\nTIME,Time,Czas"}),
            "strings.csv"),
        std::nullopt);
    EXPECT_EQ(LocalizationManager::selectedLanguage, Language::PL);
    EXPECT_EQ(table.GetString(game::AchievementType::distance), "Dystans");
    EXPECT_EQ(table.GetString(game::AchievementType::score), "Wynik");
    EXPECT_EQ(table.GetString(game::AchievementType::time), "Czas");
    // A value past the three tracks gives "error", as a missing text does.
    EXPECT_EQ(table.GetString(static_cast<game::AchievementType>(3)), "error");
    LocalizationManager::ChangeLanguage(Language::EN);
    EXPECT_EQ(table.GetString(game::AchievementType::time), "Time");
}

TEST_F(LocalizationTest, StringToLocalizedString_MatchesEveryNameAndNothingElse) {
    // Ties the names to the enum: the name at index i must belong to the value i, so a string
    // added to one list has to be added at the same place in the other.
    for (int32_t i = 0; i < game::kLocalizedStringCount; ++i) {
        const std::string name(game::kLocalizedStringNames[static_cast<size_t>(i)]);
        EXPECT_EQ(LocalizationManager::StringToLocalizedString(name),
                  static_cast<LocalizedString>(i));
        std::string lower = name;
        for (char& c : lower) {
            // Through unsigned char, because tolower is undefined for a negative char.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(LocalizationManager::StringToLocalizedString(" " + lower + " "),
                  static_cast<LocalizedString>(i));
    }
    // Near misses: blanks are dropped around a name but not inside it, and the beginning of a
    // longer name is no match.
    for (const char* name : {"", "END", "TIME_", "TI ME", "GAME_OVER"}) {
        EXPECT_EQ(LocalizationManager::StringToLocalizedString(name), std::nullopt) << name;
    }
}

TEST_F(LocalizationTest, TheGamesTableHasEveryStringInBothLanguages) {
    EXPECT_NO_THROW(LocalizationManager::CheckStringTable(platform::ContentLoader()));
    const std::string text = platform::ContentLoader().ReadText("strings.csv");
    ASSERT_EQ(table.LoadLocalization(text, "strings.csv"), std::nullopt);
    for (const Language language : {Language::EN, Language::PL}) {
        for (int32_t i = 0; i < game::kLocalizedStringCount; ++i) {
            const auto id = static_cast<LocalizedString>(i);
            // Used up before the next lookup, which changes the language again.
            const std::string& found = Get(id, language);
            EXPECT_NE(found, "error") << game::kLocalizedStringNames[static_cast<size_t>(i)];
            EXPECT_FALSE(found.empty()) << game::kLocalizedStringNames[static_cast<size_t>(i)];
        }
    }
    EXPECT_EQ(Get(LocalizedString::DISTANCE, Language::PL), "Dystans");
    // Looks for a letter outside ASCII, to show that its bytes come through the loading unchanged.
    EXPECT_NE(Get(LocalizedString::ACHIEVEMENTS, Language::PL).find("ą"), std::string::npos);
    // The END slot is filled by a third text, so "error" shows that the game's line for CARS has
    // only two.
    EXPECT_EQ(Get(LocalizedString::CARS, Language::END), "error");
}

TEST_F(LocalizationTest, InAScene_LoadsItsFileAndPublishesItself) {
    // Adding the component to a scene object is enough to load the texts: the test makes no
    // LoadLocalization call here, unlike with the fixture's table.
    LocalizationManager& manager =
        world.scene.CreateObject("Strings").AddComponent<LocalizationManager>();
    EXPECT_EQ(LocalizationManager::Instance.Get(), &manager);
    LocalizationManager::ChangeLanguage(Language::EN);
    EXPECT_EQ(manager.GetString(LocalizedString::TIME), "Time");
    // The free function takes no manager, so it must find the one just published.
    EXPECT_EQ(game::Localized(LocalizedString::TIME), "Time");
    EXPECT_EQ(game::Localized(game::AchievementType::score), "Score");
}

}  // namespace
