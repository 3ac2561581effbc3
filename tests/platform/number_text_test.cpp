/*
 * Checks the text forms of floats in two implementations, the plain functions and the ones ending
 * in Portable. The readers must accept and refuse the same texts, and what either formatter writes
 * must come back from both readers as the identical float. The last test repeats the portable
 * checks under a locale with a decimal comma.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace platform {
namespace {

// For refused texts the value field is not looked at.
struct ParseCase {
    const char* text;
    bool accepted;
    float value;
};

// Both readers take the whole text or nothing and agree on every text the game writes.
TEST(NumberText, BothReadersAcceptAndRefuseTheSameTexts) {
    // Among the refused are a leading plus, spaces, an exponent without digits and 1e400, which is
    // too large for a float. "1.5px" and "0x10" begin with a readable number but fail because
    // something is left over.
    const ParseCase cases[] = {
        {"0", true, 0.0f},       {"1.5", true, 1.5f},      {"-0.25", true, -0.25f},
        {".5", true, 0.5f},      {"5.", true, 5.0f},       {"1e3", true, 1000.0f},
        {"1e+3", true, 1000.0f}, {"2.5E-2", true, 0.025f}, {"", false, 0.0f},
        {"+1", false, 0.0f},     {" 1", false, 0.0f},      {"1 ", false, 0.0f},
        {"1,5", false, 0.0f},    {"1e", false, 0.0f},      {"-", false, 0.0f},
        {"abc", false, 0.0f},    {"1.5px", false, 0.0f},   {"1e400", false, 0.0f},
        {"0x10", false, 0.0f},
    };
    for (const ParseCase& c : cases) {
        // No accepted row has the value -7, so it shows whether the reader wrote to its output.
        float fast = -7.0f;
        float portable = -7.0f;
        EXPECT_EQ(ParseFloat(c.text, fast), c.accepted) << c.text;
        EXPECT_EQ(ParseFloatPortable(c.text, portable), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(fast, c.value) << c.text;
            EXPECT_EQ(portable, c.value) << c.text;
        } else {
            EXPECT_EQ(fast, -7.0f) << c.text << ": a refused text leaves the value alone";
            EXPECT_EQ(portable, -7.0f) << c.text;
        }
    }
}

TEST(NumberText, FormattedFloatsReadBackExactlyAndShort) {
    // These are values that lose digits easily. The last is the float directly above 1, about
    // 1.00000012; six significant digits would print it as 1 and read back the wrong number.
    const float values[] = {0.0f,
                            1.0f,
                            -2.5f,
                            0.1f,
                            1.0f / 3.0f,
                            123456.789f,
                            1e-7f,
                            3.4e38f,
                            std::numeric_limits<float>::min(),
                            std::nextafter(1.0f, 2.0f)};
    for (const float value : values) {
        // Both writers are crossed with both readers, giving four combinations per value.
        for (const std::string& text : {FormatFloat(value), FormatFloatPortable(value)}) {
            float back = 0.0f;
            ASSERT_TRUE(ParseFloat(text, back)) << text;
            EXPECT_EQ(back, value) << text;
            ASSERT_TRUE(ParseFloatPortable(text, back)) << text;
            EXPECT_EQ(back, value) << text;
        }
    }
    // The float nearest to 0.1 is not exactly one tenth, yet "0.1" is enough to find it again, so
    // no further digits are written.
    EXPECT_EQ(FormatFloatPortable(0.1f), "0.1");
    EXPECT_EQ(FormatFloatPortable(-2.5f), "-2.5");
}

// A player's locale with a decimal comma must not change what the game reads or writes.
TEST(NumberText, TheProcessLocaleChangesNothing) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because later setlocale calls may overwrite the string behind the pointer.
    const std::string saved = before != nullptr ? before : "C";
    // The first locale installed on the machine is used. With none of them present, the checks run
    // under the locale already set.
    for (const char* name : {"de_DE.UTF-8", "pl_PL.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            break;
        }
    }
    float value = 0.0f;
    EXPECT_TRUE(ParseFloatPortable("0.75", value));
    EXPECT_EQ(value, 0.75f);
    EXPECT_FALSE(ParseFloatPortable("0,75", value));
    EXPECT_EQ(FormatFloatPortable(0.75f), "0.75");
    // The locale belongs to the process, so it is put back for later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace platform
