/*
 * Reads the help text as a player would and feeds each option it shows back to the command line
 * parser, so that help and parser cannot drift apart. Options are picked out by a pattern, given a
 * sample value where the help shows a placeholder, and tried in each mode until the results show
 * whether one accepts them. A second test looks for a few fixed words.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// Every option --help names must be one the parser knows and that some mode uses: an option
// shown to the player and then refused everywhere is a lie in the help.
TEST(HelpText, EveryOptionItNamesIsAcceptedBySomeMode) {
    const std::string help(app::UsageText());
    // A new kind of placeholder needs an entry here, and one in the pattern below unless it is all
    // capitals.
    const std::map<std::string, const char*> sampleValue = {{"N", "5"},
                                                            {"FILE", "f.json"},
                                                            {"DIR", "d"},
                                                            {"THEME", "City"},
                                                            {"PIECE", "rails"},
                                                            {"W", "640"},
                                                            {"H", "480"},
                                                            {"en|pl", "en"},
                                                            {"NAME", "MainMenu"},
                                                            {"lawful|reckless", "lawful"},
                                                            {"100|125|150", "150"}};
    const std::vector<std::vector<const char*>> modes = {
        {}, {"--preview", "City"}, {"--headless"}, {"--ui-gallery"}, {"--screen", "MainMenu"}};
    // Group 1 is the option and group 2 its placeholder, if one follows after a single space:
    // "--preview THEME" gives "--preview" and "THEME". Without a placeholder group 2 is empty.
    const std::regex option(R"((--[a-z-]+)(?: ([A-Z]+|en\|pl|lawful\|reckless|100\|125\|150))?)");
    int32_t checked = 0;
    std::set<std::string> seen;
    for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it) {
        const std::string flag = (*it)[1];
        const std::string placeholder = (*it)[2];
        // Descriptions mention options again; the option column comes first.
        if (flag == "--help" || !seen.insert(flag).second) {
            continue;
        }
        ++checked;
        bool accepted = false;
        std::string reasons;
        for (const auto& mode : modes) {
            std::vector<const char*> args = {"roadwise"};
            args.insert(args.end(), mode.begin(), mode.end());
            // A mode's own option is already in the list, so "--headless" is tried as "roadwise
            // --headless" and not doubled. The empty mode is tested first because front() needs an
            // element.
            if (mode.empty() || flag != mode.front()) {
                args.push_back(flag.c_str());
            }
            if (!placeholder.empty()) {
                const auto found = sampleValue.find(placeholder);
                ASSERT_NE(found, sampleValue.end()) << "no sample for " << placeholder;
                args.push_back(found->second);
            }
            const app::CommandLine parsed =
                app::ParseCommandLine(static_cast<int>(args.size()), args.data());
            // One mode without errors is enough; the refusals of the others are kept only for the
            // failure message.
            accepted = accepted || parsed.errors.empty();
            for (const std::string& error : parsed.errors) {
                reasons += error + "; ";
            }
        }
        EXPECT_TRUE(accepted) << flag << " is refused by every mode: " << reasons;
    }
    // If the pattern stopped matching, the loop would check nothing and pass.
    EXPECT_GT(checked, 15) << "the help text lost its options";
}

TEST(HelpText, NamesTheEnvironmentAndTheWindowKeys) {
    const std::string help(app::UsageText());
    for (const char* part : {"ROADWISE_CONTENT_DIR", "ROADWISE_DATA_DIR", "F11", "Alt+Enter"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
}

}  // namespace
