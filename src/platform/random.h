#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The one source of randomness. Integer draws between a and b yield a to b-1 (a when b <= a);
// float draws between a and b include both ends.
class IRandom {
public:
    virtual ~IRandom() = default;
    virtual int32_t Range(int32_t a, int32_t b) = 0;
    virtual float Range(float a, float b) = 0;
    virtual float Value() = 0;  // in [0, 1], both ends included
};

// PCG32: small, fast, and gives the same sequence for the same seed on every platform.
class SeededRandom : public IRandom {
public:
    explicit SeededRandom(uint64_t seed = 0x853c49e6748fea9bULL);
    static SeededRandom FromClock();

    void Seed(uint64_t seed);
    uint32_t NextBits();

    // The whole generator as one number, so that a file can carry it and give it back.
    uint64_t state() const { return state_; }
    static SeededRandom FromState(uint64_t state);

    int32_t Range(int32_t a, int32_t b) override;
    float Range(float a, float b) override;
    float Value() override;

private:
    uint64_t state_ = 0;
};

// Replays exact draws queued by a test, in order. Integer draws take queued integers, float
// draws and Value() take queued floats. A draw of the wrong kind, a value outside the
// requested range, or a draw past the end of the script is a mismatch: it is recorded (the
// first one is described in MismatchReport()) and the draw comes from a seeded generator
// instead, so the game keeps running on valid values.
class ScriptedRandom : public IRandom {
public:
    explicit ScriptedRandom(uint64_t fallbackSeed = 1);

    ScriptedRandom& QueueInt(int32_t value);
    ScriptedRandom& QueueFloat(float value);
    void Clear();  // drops the script and the mismatch record

    int32_t Range(int32_t a, int32_t b) override;
    float Range(float a, float b) override;
    float Value() override;

    size_t Remaining() const { return script_.size() - next_; }
    size_t drawCount() const { return drawCount_; }
    bool Mismatch() const { return mismatchCount_ > 0; }
    size_t mismatchCount() const { return mismatchCount_; }
    const std::string& MismatchReport() const { return firstMismatch_; }

private:
    struct Draw {
        bool isInt;
        int32_t intValue;
        float floatValue;
    };
    void RecordMismatch(const std::string& request, const char* problem);
    static std::string Describe(const Draw& draw);

    std::vector<Draw> script_;
    size_t next_ = 0;
    size_t drawCount_ = 0;
    size_t mismatchCount_ = 0;
    std::string firstMismatch_;
    SeededRandom fallback_;
};

// The global generator every module draws from.
class Random {
public:
    static int32_t Range(int32_t a, int32_t b) { return Generator().Range(a, b); }
    static float Range(float a, float b) { return Generator().Range(a, b); }
    static float Value() { return Generator().Value(); }

    // nullptr restores Default(). The generator is not owned and must outlive its use.
    static void SetGenerator(IRandom* generator);
    static IRandom& Generator();
    static SeededRandom& Default();
};

}  // namespace platform
