/*
 * Feeds lists of flags to app::ParseCommandLine and checks which it accepts, which it refuses and
 * in what words. Each table row becomes one test: its flags go through Parse, and the result must
 * hold either no error or exactly one that contains the row's text. A last test reads the parsed
 * values back from their fields, since the table looks at errors alone.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the list by value so that it can put a program name in front, where main's argv has it:
// {"--seed"} reaches the parser as argc 2. No null pointer follows the last argument here, unlike
// in main, so the parser has to stop at argc.
app::CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "roadwise");
    return app::ParseCommandLine(static_cast<int>(args.size()), args.data());
}

// Joins the errors one per line for a failure message, so that a wrong error count also shows
// which errors came.
std::string Errors(const app::CommandLine& options) {
    std::string all;
    for (const std::string& error : options.errors) {
        all += error + "\n";
    }
    return all;
}

// One row of the table. The flags leave out the program name, which Parse adds. An error text of
// "" would match any single error, so a row that expects a refusal needs words of its own.
struct Case {
    const char* name;
    std::vector<const char*> args;
    const char* error;  // a part of the one error expected; null: accepted
};

class CommandLineEdges : public testing::TestWithParam<Case> {};

TEST_P(CommandLineEdges, IsAcceptedOrRefusedWithItsReason) {
    const Case& c = GetParam();
    const app::CommandLine options = Parse(c.args);
    if (c.error == nullptr) {
        EXPECT_TRUE(options.errors.empty()) << Errors(options);
    } else {
        // Asserted rather than expected, because the next line reads errors[0] and must not run on
        // an empty list. The exact count also keeps one mistake from being reported twice.
        ASSERT_EQ(options.errors.size(), 1u) << Errors(options);
        EXPECT_NE(options.errors[0].find(c.error), std::string::npos) << options.errors[0];
    }
}

// Limits are tried on both sides: a side of 8192 is accepted, 8193 refused. 99999999999 is more
// than a 32-bit integer holds (2147483647). The last row adds --help to the very pair that
// HeadlessPreview sees refused, and is accepted. The lambda at the end names each test after its
// row, so row names must be unique and made of letters, digits and underscores, as GoogleTest
// requires.
INSTANTIATE_TEST_SUITE_P(
    Flags, CommandLineEdges,
    testing::Values(
        Case{"PlainRun", {}, nullptr},
        Case{"Preview", {"--preview", "City", "--frames", "10", "--seed", "3"}, nullptr},
        Case{"Screenshot", {"--screenshot", "a.png", "--frames", "5", "--width", "8192"}, nullptr},
        Case{"Bench", {"--bench-frames", "100", "--preview", "Forest"}, nullptr},
        Case{"Gallery", {"--ui-gallery", "--lang", "pl", "--screenshot", "g.png"}, nullptr},
        Case{"Headless", {"--headless", "--frames", "60", "--data-dir", "d", "--touch-ui"},
             nullptr},
        Case{"Catalogue", {"--check-catalogue", "400", "--seed", "7"}, nullptr},
        Case{"CatalogueZero", {"--check-catalogue", "0"}, "--check-catalogue needs at least 1"},
        Case{"BenchZero", {"--bench-frames", "0"}, "--bench-frames needs at least 1 frame"},
        Case{"FramesZero", {"--frames", "0"}, "--frames needs at least 1 frame"},
        Case{"EmptyDataDir", {"--data-dir", ""}, "--data-dir needs a folder"},
        Case{"EmptyScreenshot", {"--screenshot", ""}, "--screenshot needs a file name"},
        Case{"NegativeWidth", {"--width", "-5"}, "--width needs a whole number"},
        Case{"ZeroHeight", {"--height", "0"}, "--height must be at least 1"},
        Case{"HugeWidth", {"--width", "16384"}, "--width 16384 is more than the largest window "
                                                 "side, 8192 pixels"},
        Case{"HugeHeight", {"--height", "8193"}, "8192 pixels"},
        Case{"NumberTooBig", {"--frames", "99999999999"}, "--frames needs a whole number"},
        Case{"MissingValue", {"--seed"}, "--seed needs a value"},
        Case{"Unknown", {"--turbo"}, "unknown option \"--turbo\""},
        Case{"HeadlessPreview", {"--headless", "--preview", "City"},
             "--preview is not used by --headless"},
        Case{"HeadlessScreenshot", {"--headless", "--screenshot", "a.png"},
             "--screenshot is not used by --headless"},
        Case{"HeadlessWindowSize", {"--headless", "--width", "640"},
             "--width is not used by --headless"},
        Case{"CatalogueFrames", {"--check-catalogue", "5", "--frames", "3"},
             "--frames is not used by --check-catalogue"},
        Case{"CatalogueDataDir", {"--check-catalogue", "5", "--data-dir", "d"},
             "--data-dir is not used by --check-catalogue"},
        Case{"GalleryPreview", {"--ui-gallery", "--preview", "City"},
             "--preview is not used by --ui-gallery"},
        Case{"GalleryBench", {"--ui-gallery", "--bench-frames", "5"},
             "--bench-frames is not used by --ui-gallery"},
        Case{"LanguageInTheGameWindow", {"--lang", "pl", "--preview", "City"},
             "--lang is not used by the game window"},
        Case{"BenchAndScreenshot", {"--bench-frames", "5", "--screenshot", "a.png"},
             "two different runs"},
        Case{"BenchAndFrames", {"--bench-frames", "5", "--frames", "3"}, "drop --frames"},
        Case{"Autoplay", {"--autoplay", "reckless", "--headless", "--seconds", "60", "--seed",
                          "4", "--preview", "Valley", "--data-dir", "d"},
             nullptr},
        Case{"AutoplayInAWindow", {"--autoplay", "lawful", "--screenshot", "a.png", "--frames",
                                   "90", "--width", "640"},
             nullptr},
        Case{"AutoplayUnknownDriver", {"--autoplay", "sideways"},
             "--autoplay takes lawful or reckless, not \"sideways\""},
        Case{"AutoplayHeadlessWindowSize", {"--autoplay", "lawful", "--headless", "--width", "640"},
             "--width is not used by --autoplay"},
        Case{"AutoplayReplay", {"--autoplay", "lawful", "--replay", "r.json"},
             "--replay is not used by --autoplay"},
        Case{"ScreenTextSize", {"--screen", "all", "--text-size", "150", "--print-labels"},
             nullptr},
        Case{"TextSizeOffTheScale", {"--screen", "MainMenu", "--text-size", "120"},
             "--text-size takes 100, 125 or 150"},
        Case{"TextSizeInTheGameWindow", {"--text-size", "125"},
             "--text-size is not used by the game window"},
        Case{"HelpWinsOverTheRest", {"--headless", "--preview", "City", "--help"}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, ValuesReachTheirFields) {
    const app::CommandLine options =
        Parse({"--preview", "Valley", "--screenshot", "out.png", "--frames", "12", "--width",
               "960", "--height", "540", "--seed", "18446744073709551615", "--data-dir", "here"});
    // Stops here on a refusal, since the fields of a refused command line would only add
    // misleading failures.
    ASSERT_TRUE(options.errors.empty()) << Errors(options);
    EXPECT_EQ(options.preview, "Valley");
    EXPECT_EQ(options.screenshot, "out.png");
    EXPECT_EQ(options.frames, 12);
    EXPECT_EQ(options.width, 960);
    EXPECT_EQ(options.height, 540);
    // 2^64 - 1, the largest unsigned 64-bit number. A parser that went through a signed 64-bit
    // integer or a double could not return it exactly.
    EXPECT_EQ(options.seed, 18446744073709551615ull);
    EXPECT_EQ(options.dataDir, "here");
}

}  // namespace
