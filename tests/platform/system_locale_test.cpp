/*
 * Checks how a language code is found, in three stages: from one locale name, from three settings
 * given as arguments, and from the process environment. The second table drives both of the last
 * two, so they have to agree.
 */
#include "platform/system_locale.h"

#include <gtest/gtest.h>

#include "support/locale_environment.h"

namespace {

// A leading code of two or three letters counts, in lower case. A longer word, a digit in the
// code, or the names C and POSIX give an empty language.
TEST(SystemLocale, LanguageOfALocaleNameIsItsLeadingCode) {
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        {"pl_PL.UTF-8", "pl"}, {"pl_PL", "pl"},   {"pl", "pl"},
        {"PL-pl", "pl"},       {"pl-PL", "pl"},   {"en_GB@euro", "en"},
        {"en_US.utf8", "en"},  {"fil_PH", "fil"}, {"C", ""},
        {"C.UTF-8", ""},       {"POSIX", ""},     {"", ""},
        {"polski", ""},        {"p1_PL", ""},     {"_PL", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::LanguageOfLocale(c.locale), c.language) << c.locale;
    }
}

TEST(SystemLocale, LcAllThenLcMessagesThenLangDecide_UnsetOrEmptyOnesDoNot) {
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
    } cases[] = {
        {nullptr, nullptr, "pl_PL.UTF-8", "pl"},
        {nullptr, "pl_PL.UTF-8", "en_US.UTF-8", "pl"},
        {"en_US.UTF-8", "pl_PL.UTF-8", "pl_PL.UTF-8", "en"},
        {"", "", "pl_PL.UTF-8", "pl"},
        {"C", nullptr, "pl_PL.UTF-8", ""},  // the first one set decides, even to say nothing
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        // A null pointer cannot be made into a string, so an unset value is shown as a dash.
        const std::string where = std::string(c.lcAll ? c.lcAll : "-") + "/" +
                                  (c.lcMessages ? c.lcMessages : "-") + "/" +
                                  (c.lang ? c.lang : "-");
        EXPECT_EQ(platform::LanguageFromEnvironment(c.lcAll, c.lcMessages, c.lang), c.language)
            << where;
        // Named so that it lives until the end of the loop body and still exists when
        // SystemLanguage runs.
        const test_support::LocaleEnvironment environment(c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(platform::SystemLanguage(), c.language) << where;
    }
}

}  // namespace
