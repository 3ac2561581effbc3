/*
 * Checks the random number sources: a seeded generator, a scripted one for tests, and the static
 * Random functions in front of them. The seeded generator is held to recorded output, to its range
 * limits and to an even spread. The scripted one hands out queued values in order and, when a draw
 * does not fit the script, notes a mismatch and still returns a usable value. Random forwards to
 * the installed generator, or to its default after a null, so a test that installs a local one
 * must take it out again.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace platform {
namespace {

TEST(SeededRandom, SameSeedGivesSameSequence_DifferentSeedsDiffer) {
    SeededRandom first(42);
    SeededRandom second(42);
    SeededRandom other(43);
    int32_t differences = 0;
    for (int32_t i = 0; i < 100; ++i) {
        const int32_t drawn = first.Range(0, 1000000);
        EXPECT_EQ(drawn, second.Range(0, 1000000));
        // The other generator also draws once per round, so the three stay in step. Two draws out
        // of a million values hardly ever agree by chance, which makes 90 out of 100 a generous
        // limit.
        differences += drawn != other.Range(0, 1000000) ? 1 : 0;
    }
    EXPECT_GT(differences, 90);
}

// PCG32 (XSH RR) as published, seed 2026 on its default stream: a replay recorded on one
// machine must give the same game on another, so the output may never change by accident.
TEST(SeededRandom, ProducesTheRecordedSequence) {
    SeededRandom random(2026);
    // Elements of a braced list are evaluated from left to right, so the four draws land in the
    // array in the order they were made.
    const std::array<uint32_t, 4> bits = {random.NextBits(), random.NextBits(), random.NextBits(),
                                          random.NextBits()};
    EXPECT_EQ(bits, (std::array<uint32_t, 4>{1425719730u, 915299857u, 1028619527u, 2578754178u}));
    // Seeding again must restart the whole sequence, not just change what follows.
    random.Seed(2026);
    EXPECT_EQ(random.NextBits(), bits[0]);
}

// The draws the game makes from those bits are pinned too: seeded tests and replays depend on
// every float and ranged integer, not only on the raw bits.
TEST(SeededRandom, ProducesTheRecordedFloatAndRangeDraws) {
    // All the draws share one stream, so their order matters. Value is about the raw bits divided
    // by 2^32: 1425719730 gives 0.33195. The fourth word gives 0.60041, which Range(-5, 5) turns
    // into -5 + 10 * 0.60041 = 1.0041.
    SeededRandom random(2026);
    std::vector<float> floats;
    for (int i = 0; i < 3; ++i) {
        floats.push_back(random.Value());
    }
    floats.push_back(random.Range(-5.0f, 5.0f));
    floats.push_back(random.Range(10.0f, 2.0f));
    floats.push_back(random.Range(0.0f, 360.0f));
    std::vector<int32_t> ints;
    ints.push_back(random.Range(0, 3));
    ints.push_back(random.Range(-100, 100));
    ints.push_back(random.Range(0, 1000000));
    EXPECT_EQ(floats, (std::vector<float>{0.331951231f, 0.213109866f, 0.23949416f, 1.00413036f,
                                          5.95272493f, 269.157532f}));
    EXPECT_EQ(ints, (std::vector<int32_t>{1, 32, 256305}));
}

struct IntRangeCase {
    int32_t a;
    int32_t b;
};

class SeededIntRange : public testing::TestWithParam<IntRangeCase> {};

// The upper end is excluded: 0 to 5 gives 0, 1, 2, 3 or 4. If b is not above a the result is a, so
// 5 to 2 gives 5.
TEST_P(SeededIntRange, StaysWithinAToBMinusOne_AndReachesBothEnds) {
    const auto [a, b] = GetParam();
    SeededRandom random(7);
    // Taken in 64 bits because the widest case spans 4294967295, which does not fit in an int32_t.
    const int64_t span = static_cast<int64_t>(b) - a;
    bool sawLowest = false;
    bool sawHighest = false;
    for (int32_t i = 0; i < 20000; ++i) {
        const int32_t drawn = random.Range(a, b);
        if (b <= a) {
            ASSERT_EQ(drawn, a);
            continue;
        }
        ASSERT_GE(drawn, a);
        ASSERT_LT(drawn, b);
        sawLowest = sawLowest || drawn == a;
        sawHighest = sawHighest || drawn == b - 1;
    }
    // Hitting both ends can be expected only from a narrow range; 20000 draws would almost surely
    // miss them in the full one. For 7 to 8 the single value 7 is both ends.
    if (b > a && span <= 100) {
        EXPECT_TRUE(sawLowest);
        EXPECT_TRUE(sawHighest);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, SeededIntRange,
                         testing::Values(IntRangeCase{0, 5}, IntRangeCase{-3, 3},
                                         IntRangeCase{7, 8}, IntRangeCase{5, 5}, IntRangeCase{5, 2},
                                         IntRangeCase{std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()},
                                         IntRangeCase{std::numeric_limits<int32_t>::max() - 3,
                                                      std::numeric_limits<int32_t>::max()},
                                         IntRangeCase{std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::min() + 2}));

// About 500 of the 1000 draws should be negative, with a standard deviation near 16, so the limits
// are some six deviations away. A width computed in signed 32-bit arithmetic would overflow here.
TEST(SeededRandom, FullIntRangeCoversBothSigns) {
    SeededRandom random(11);
    int32_t negatives = 0;
    for (int32_t i = 0; i < 1000; ++i) {
        negatives += random.Range(std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max()) < 0
                         ? 1
                         : 0;
    }
    EXPECT_GT(negatives, 400);
    EXPECT_LT(negatives, 600);
}

TEST(SeededRandom, IntDrawsAreUniform) {
    SeededRandom random(3);
    constexpr int32_t buckets = 10;
    constexpr int32_t draws = 100000;
    std::array<int32_t, buckets> counts{};
    for (int32_t i = 0; i < draws; ++i) {
        ++counts[static_cast<size_t>(random.Range(0, buckets))];
    }
    for (const int32_t count : counts) {
        // Each bucket should get 10000 draws, give or take 500. The standard deviation is about
        // 95, so an even generator stays well inside.
        EXPECT_NEAR(count, draws / buckets, draws / buckets / 20);
    }
}

TEST(SeededRandom, FloatDrawsStayWithinBothEndsInEitherOrder) {
    SeededRandom random(5);
    // The two start at opposite ends, so that the first draw replaces both.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int32_t i = 0; i < 20000; ++i) {
        const float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        const float forward = random.Range(-2.5f, 4.0f);
        ASSERT_GE(forward, -2.5f);
        ASSERT_LE(forward, 4.0f);
        // The ends may be given in either order for floats, unlike for ints, where a reversed
        // range gives its first argument.
        const float backward = random.Range(4.0f, -2.5f);
        ASSERT_GE(backward, -2.5f);
        ASSERT_LE(backward, 4.0f);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(random.Range(3.5f, 3.5f), 3.5f);
    // The distance between these ends is too large for a float, so computing high minus low
    // directly would give infinity.
    const float wide = random.Range(-FLT_MAX, FLT_MAX);
    EXPECT_TRUE(std::isfinite(wide));
}

TEST(ScriptedRandom, ReplaysQueuedDrawsInOrder_IncludingTheUpperEndOfFloats) {
    ScriptedRandom random;
    // Ints and floats share one queue, so the draws must ask for the right kind at the right
    // moment. Value takes a float just as the float Range does.
    random.QueueInt(3).QueueFloat(1.0f).QueueFloat(0.25f).QueueInt(-1);
    EXPECT_EQ(random.Range(0, 5), 3);
    EXPECT_EQ(random.Range(0.0f, 1.0f), 1.0f);
    EXPECT_EQ(random.Value(), 0.25f);
    EXPECT_EQ(random.Range(-1, 0), -1);
    EXPECT_FALSE(random.Mismatch());
    EXPECT_EQ(random.Remaining(), 0u);
    EXPECT_EQ(random.drawCount(), 4u);
}

struct MismatchCase {
    const char* name;
    int32_t queued;  // 0: queue nothing, 1: queue an int, 2: queue a float
    // Holds the queued number for both kinds; an int case casts it back.
    float value;
    bool drawInt;
    const char* reportFragment;
};

class ScriptedRandomMismatch : public testing::TestWithParam<MismatchCase> {};

// A mismatch must not stop the code that draws: it still gets a number within the range it asked
// for, and the test reads the report afterwards. The same 20 that is excluded for an int draw
// would be allowed for a float one, which is why the float case uses 20.5.
TEST_P(ScriptedRandomMismatch, IsRecordedAndFallsBackToAValidDraw) {
    const MismatchCase& c = GetParam();
    ScriptedRandom random;
    if (c.queued == 1) {
        random.QueueInt(static_cast<int32_t>(c.value));
    } else if (c.queued == 2) {
        random.QueueFloat(c.value);
    }
    if (c.drawInt) {
        const int32_t drawn = random.Range(10, 20);
        EXPECT_GE(drawn, 10);
        EXPECT_LT(drawn, 20);
    } else {
        const float drawn = random.Range(10.0f, 20.0f);
        EXPECT_GE(drawn, 10.0f);
        EXPECT_LE(drawn, 20.0f);
    }
    EXPECT_TRUE(random.Mismatch());
    EXPECT_EQ(random.mismatchCount(), 1u);
    EXPECT_NE(random.MismatchReport().find(c.reportFragment), std::string::npos)
        << random.MismatchReport();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedRandomMismatch,
    testing::Values(MismatchCase{"FloatForInt", 2, 15.0f, true,
                                 "draw 1: Range(10, 20) but the script has float"},
                    MismatchCase{"IntForFloat", 1, 15.0f, false, "the script has int 15"},
                    MismatchCase{"IntAtTheExcludedEnd", 1, 20.0f, true,
                                 "Range(10, 20) but the script has int 20"},
                    MismatchCase{"FloatOutOfRange", 2, 20.5f, false, "float 20.5"},
                    MismatchCase{"Exhausted", 0, 0.0f, true, "the script is exhausted"}),
    [](const testing::TestParamInfo<MismatchCase>& info) { return info.param.name; });

// Neither int draw can be served from a script holding a single float. The count rises to 2, but
// the report stays with draw 1, since later mismatches often just follow from the first.
TEST(ScriptedRandom, ReportsTheFirstMismatchAndCountsTheRest) {
    ScriptedRandom random;
    random.QueueFloat(0.5f);
    random.Range(0, 3);
    random.Range(0, 3);
    EXPECT_EQ(random.mismatchCount(), 2u);
    EXPECT_NE(random.MismatchReport().find("draw 1:"), std::string::npos);
}

// The three draws use up the script exactly. One more draw reaching it after the null would find
// it exhausted and count as a mismatch, so the final check shows that the later draw went
// elsewhere.
TEST(RandomFacade, DrawsFromTheInstalledGenerator_NullRestoresTheDefault) {
    ScriptedRandom scripted;
    scripted.QueueInt(4).QueueFloat(0.5f).QueueFloat(2.0f);
    Random::SetGenerator(&scripted);
    EXPECT_EQ(Random::Range(0, 10), 4);
    EXPECT_EQ(Random::Value(), 0.5f);
    EXPECT_EQ(Random::Range(1.0f, 2.0f), 2.0f);
    Random::SetGenerator(nullptr);
    EXPECT_EQ(&Random::Generator(), &Random::Default());

    // The default generator is shared and may already have been used, so it is seeded before being
    // compared with a fresh one.
    Random::Default().Seed(99);
    SeededRandom reference(99);
    EXPECT_EQ(Random::Range(0, 1000), reference.Range(0, 1000));
    EXPECT_FALSE(scripted.Mismatch());
}

}  // namespace
}  // namespace platform
