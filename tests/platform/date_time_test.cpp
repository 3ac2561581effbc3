/*
 * Checks the conversions between seconds since 1970, DateTime and the fixed text form
 * "YYYY-MM-DDTHH:MM:SSZ". Known pairs pin the calendar in both directions, malformed texts must be
 * refused, and pseudo-random moments must survive formatting and parsing. The last test also
 * covers the process-wide override of the current time, which has to be lifted again before other
 * tests read the clock.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/random.h"

namespace platform {
namespace {

struct KnownMoment {
    std::time_t seconds;
    const char* text;
};

class DateTimeKnownMoments : public testing::TestWithParam<KnownMoment> {};

TEST_P(DateTimeKnownMoments, FormatAndParseAgreeWithTheCalendar) {
    const KnownMoment& c = GetParam();
    EXPECT_EQ(DateTime::Format(c.seconds), c.text);
    const std::optional<DateTime> parsed = DateTime::Parse(c.text);
    // Fatal, because the lines after it dereference the optional.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->ToTime(), c.seconds);
    EXPECT_EQ(DateTime::Format(*parsed), c.text);
}

// The rows sit on edges: -1 is the second before the epoch, 2147483648 is one more than a signed
// 32-bit count can hold, and the last two are the ends of the four-digit years. 1900-03-01 follows
// 28 February, since 1900 is no leap year.
INSTANTIATE_TEST_SUITE_P(Cases, DateTimeKnownMoments,
                         testing::Values(KnownMoment{0, "1970-01-01T00:00:00Z"},
                                         KnownMoment{-1, "1969-12-31T23:59:59Z"},
                                         KnownMoment{951782400, "2000-02-29T00:00:00Z"},
                                         KnownMoment{-2203891200, "1900-03-01T00:00:00Z"},
                                         KnownMoment{1798034709, "2026-12-23T14:05:09Z"},
                                         KnownMoment{2147483648, "2038-01-19T03:14:08Z"},
                                         KnownMoment{253402300799, "9999-12-31T23:59:59Z"},
                                         KnownMoment{-62167219200, "0000-01-01T00:00:00Z"}));

class DateTimeRejects : public testing::TestWithParam<const char*> {};

TEST_P(DateTimeRejects, MalformedOrOutOfRangeText) {
    EXPECT_FALSE(DateTime::Parse(GetParam()).has_value()) << GetParam();
}

// Parse takes one exact shape: no surrounding spaces, no fraction, no offset, a capital Z and
// two-digit fields. It also checks the calendar, so 31 April and 29 February 1900 fail, as do hour
// 24 and second 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeRejects,
    testing::Values("", "2026-12-23", "2026-12-23 14:05:09Z", "2026-12-23T14:05:09",
                    "2026-12-23T14:05:09z", "2026-12-23T14:05:09+00:00", "2026-12-23T14:05:09.5Z",
                    " 2026-12-23T14:05:09Z", "2026-12-23T14:05:09Z ", "2026-1-23T14:05:09Z",
                    "+026-12-23T14:05:09Z", "2026-12-2aT14:05:09Z", "2026-00-10T00:00:00Z",
                    "2026-13-01T00:00:00Z", "2026-12-00T00:00:00Z", "2026-04-31T00:00:00Z",
                    "2026-02-29T00:00:00Z", "1900-02-29T00:00:00Z", "2026-12-23T24:00:00Z",
                    "2026-12-23T23:60:00Z", "2026-12-23T23:59:60Z", "23/12/2026 14:05:09"));

TEST(DateTime, AcceptsTheLeapDayOfLeapYears) {
    EXPECT_TRUE(DateTime::Parse("2024-02-29T12:00:00Z").has_value());
    EXPECT_TRUE(DateTime::Parse("2000-02-29T12:00:00Z").has_value());
}

TEST(DateTime, RoundTripsAnyMomentOfTheRepresentableYears) {
    // The seed is fixed, so a failing moment comes up again on the next run.
    SeededRandom random(8);
    for (int32_t i = 0; i < 2000; ++i) {
        // Widened before multiplying, because 2500000 * 100000 = 250000000000 does not fit in 32
        // bits. The results run from -60000000000 to about 250000100000, inside the limits of
        // -62167219200 and 253402300799 for years 0000 to 9999.
        const std::time_t seconds =
            static_cast<std::time_t>(random.Range(-600000, 2500000)) * 100000 +
            random.Range(0, 100000);
        const std::string text = DateTime::Format(seconds);
        const std::optional<DateTime> parsed = DateTime::Parse(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        ASSERT_EQ(parsed->ToTime(), seconds) << text;
    }
}

TEST(DateTime, OrdersLikeTheMomentsItHolds) {
    EXPECT_LT(*DateTime::Parse("2026-12-23T14:05:09Z"), *DateTime::Parse("2026-12-23T14:05:10Z"));
    EXPECT_LT(*DateTime::Parse("2025-12-31T23:59:59Z"), *DateTime::Parse("2026-01-01T00:00:00Z"));
}

TEST(DateTime, ClampsMomentsOutsideTheRepresentableYears) {
    // Both inputs lie beyond those limits, and the nearest representable second is what gets
    // printed.
    EXPECT_EQ(DateTime::Format(std::time_t{300000000000}), "9999-12-31T23:59:59Z");
    EXPECT_EQ(DateTime::Format(std::time_t{-70000000000}), "0000-01-01T00:00:00Z");
    DateTime nonsense;
    // Fields can be set directly without passing Parse, so Format has to turn even an absurd hour
    // into text that Parse accepts.
    nonsense.hour = 2147483647;
    EXPECT_TRUE(DateTime::Parse(DateTime::Format(nonsense)).has_value());
}

TEST(DateTime, NowIsTheSystemClockUnlessFrozen) {
    // std::time may read a coarser clock than NowUtc, so allow a second either way.
    const std::time_t before = std::time(nullptr);
    const std::time_t now = DateTime::NowUtc().ToTime();
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(now, before - 1);
    EXPECT_LE(now, after + 1);

    DateTime::OverrideNow(1798034709);
    EXPECT_EQ(DateTime::Format(DateTime::NowUtc()), "2026-12-23T14:05:09Z");
    // An empty optional gives the clock back; the override is static and would otherwise reach
    // later tests.
    DateTime::OverrideNow(std::nullopt);
    EXPECT_GE(DateTime::NowUtc().ToTime(), after - 1);
}

}  // namespace
}  // namespace platform
