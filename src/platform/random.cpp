/*
 * Produces the random draws behind the global generator, either from a 64-bit seeded state or from
 * a script of prepared values. Both integer and float draws of the seeded generator start from
 * NextBits(), which advances the state by one step, so the order and number of calls decide every
 * later result. The scripted generator checks each queued value against the request and turns to
 * its own seeded generator when they disagree.
 */
#include "platform/random.h"

#include <chrono>
#include <cmath>

namespace platform {

namespace {

constexpr uint64_t PcgMultiplier = 6364136223846793005ULL;
constexpr uint64_t PcgIncrement = 1442695040888963407ULL;

// Spreads a change in any input bit over the whole result, so that clock readings close together
// give seeds far apart.
uint64_t SplitMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Lemire's multiply-and-reject: unbiased over any span up to 2^32 - 1, using only fixed-width
// integer arithmetic so every platform gives the same draw.
int32_t RangeFromBits(SeededRandom& bits, int32_t a, int32_t b) {
    // An empty range returns without drawing, so the generator's state does not move.
    if (b <= a) {
        return a;
    }
    // Subtracting in 64 bits keeps the widest range, from the lowest int to the highest, from
    // overflowing: its span is 2^32 - 1.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    uint64_t product = static_cast<uint64_t>(bits.NextBits()) * span;
    auto low = static_cast<uint32_t>(product);
    if (low < span) {
        // This is 2^32 mod span, the number of low words to reject. For span 6 it is 4, so bits of
        // 0x80000000, whose low word is 0, are drawn again, while 0x80000001 has low word 6 and
        // gives offset 3. As the threshold is below span, the outer test avoids most divisions.
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<uint64_t>(bits.NextBits()) * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int32_t>(static_cast<int64_t>(a) + static_cast<int64_t>(product >> 32));
}

float Lerp(float a, float b, float t) {
    // std::lerp is exact at both ends and stays within [a, b], also for spans that would
    // overflow b - a.
    return std::lerp(a, b, t);
}

// Accepts the ends in either order, as Lerp does; NaN fails both comparisons and is refused.
bool WithinFloatRange(float value, float a, float b) {
    const float low = a < b ? a : b;
    const float high = a < b ? b : a;
    return value >= low && value <= high;
}

std::string RequestText(int32_t a, int32_t b) {
    return "Range(" + std::to_string(a) + ", " + std::to_string(b) + ")";
}

std::string RequestText(float a, float b) {
    return "Range(" + std::to_string(a) + "f, " + std::to_string(b) + "f)";
}

}  // namespace

SeededRandom::SeededRandom(uint64_t seed) {
    Seed(seed);
}

SeededRandom SeededRandom::FromClock() {
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    return SeededRandom(SplitMix(static_cast<uint64_t>(wall)) ^ static_cast<uint64_t>(steady));
}

SeededRandom SeededRandom::FromState(uint64_t state) {
    SeededRandom random;
    // Set directly rather than through Seed(), which would scramble it: the next draw must
    // continue the saved sequence.
    random.state_ = state;
    return random;
}

void SeededRandom::Seed(uint64_t seed) {
    // Starting from zero makes the result depend on the seed alone, whatever was drawn before. The
    // second step mixes the seed in before the first draw.
    state_ = 0;
    NextBits();
    state_ += seed;
    NextBits();
}

uint32_t SeededRandom::NextBits() {
    const uint64_t old = state_;
    state_ = old * PcgMultiplier + PcgIncrement;
    // The output is made from the state before the step: the cast keeps 32 mixed bits, and the top
    // five bits choose how far to rotate them.
    const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<uint32_t>(old >> 59u);
    // The mask turns a left shift of 32, undefined for this type, into 0 when rotation is 0.
    return (shifted >> rotation) | (shifted << ((0u - rotation) & 31u));
}

int32_t SeededRandom::Range(int32_t a, int32_t b) {
    return RangeFromBits(*this, a, b);
}

float SeededRandom::Range(float a, float b) {
    // Takes one step even when a equals b, unlike the integer draw.
    return Lerp(a, b, Value());
}

float SeededRandom::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1 itself.
    return static_cast<float>(NextBits() >> 8) / 16777215.0f;
}

ScriptedRandom::ScriptedRandom(uint64_t fallbackSeed) : fallback_(fallbackSeed) {}

ScriptedRandom& ScriptedRandom::QueueInt(int32_t value) {
    script_.push_back({true, value, 0.0f});
    return *this;
}

ScriptedRandom& ScriptedRandom::QueueFloat(float value) {
    script_.push_back({false, 0, value});
    return *this;
}

void ScriptedRandom::Clear() {
    // The fallback generator is not reseeded, so its sequence goes on from where it stood.
    script_.clear();
    next_ = 0;
    drawCount_ = 0;
    mismatchCount_ = 0;
    firstMismatch_.clear();
}

int32_t ScriptedRandom::Range(int32_t a, int32_t b) {
    ++drawCount_;
    if (next_ >= script_.size()) {
        RecordMismatch(RequestText(a, b), "the script is exhausted");
        return fallback_.Range(a, b);
    }
    // The entry is used up even if it does not fit, so later draws stay in line with the script.
    const Draw& draw = script_[next_++];
    // An empty range accepts only a, the value a seeded draw would give.
    const bool inRange = b <= a ? draw.intValue == a : draw.intValue >= a && draw.intValue < b;
    if (!draw.isInt || !inRange) {
        RecordMismatch(RequestText(a, b), ("the script has " + Describe(draw)).c_str());
        return fallback_.Range(a, b);
    }
    return draw.intValue;
}

float ScriptedRandom::Range(float a, float b) {
    ++drawCount_;
    if (next_ >= script_.size()) {
        RecordMismatch(RequestText(a, b), "the script is exhausted");
        return fallback_.Range(a, b);
    }
    const Draw& draw = script_[next_++];
    if (draw.isInt || !WithinFloatRange(draw.floatValue, a, b)) {
        RecordMismatch(RequestText(a, b), ("the script has " + Describe(draw)).c_str());
        return fallback_.Range(a, b);
    }
    return draw.floatValue;
}

float ScriptedRandom::Value() {
    // Uses up a queued float, and a mismatch is reported as Range(0.000000f, 1.000000f).
    return Range(0.0f, 1.0f);
}

void ScriptedRandom::RecordMismatch(const std::string& request, const char* problem) {
    // Later mismatches are only counted, since they often follow from the first. A report reads
    // like "draw 3: Range(0, 5) but the script has int 9".
    if (mismatchCount_++ == 0) {
        firstMismatch_ = "draw " + std::to_string(drawCount_) + ": " + request + " but " + problem;
    }
}

std::string ScriptedRandom::Describe(const Draw& draw) {
    return draw.isInt ? "int " + std::to_string(draw.intValue)
                      : "float " + std::to_string(draw.floatValue);
}

namespace {
IRandom* installedGenerator = nullptr;
}  // namespace

void Random::SetGenerator(IRandom* generator) {
    installedGenerator = generator;
}

IRandom& Random::Generator() {
    return installedGenerator != nullptr ? *installedGenerator : Default();
}

SeededRandom& Random::Default() {
    // Starts from the fixed default seed, so runs repeat the same sequence unless it is reseeded.
    static SeededRandom generator;
    return generator;
}

}  // namespace platform
