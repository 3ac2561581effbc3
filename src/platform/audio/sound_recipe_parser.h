#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::recipe {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One oscillator with its envelope and filters: a layer of an effect, or an instrument of a
// tune (then freq is replaced by each note's pitch).
struct Tone {
    Wave wave = Wave::Sine;
    float freq = 440.0f;
    float to = 0.0f;     // glide target, 0 for none
    float glide = 0.0f;  // seconds of the glide, 0 for the whole sound
    float gain = 1.0f;
    float start = 0.0f;
    float length = -1.0f;  // effects: whole layer including release; -1 runs to the clip's end
    float attack = 0.005f;
    float decay = 0.0f;  // time constant of the fall towards sustain; 0 holds the peak
    float sustain = 1.0f;
    float release = 0.02f;
    float vibratoRate = 0.0f;
    float vibratoDepth = 0.0f;  // semitones
    float tremoloRate = 0.0f;
    float tremoloDepth = 0.0f;  // 0..1
    float lowpass = 0.0f;
    float highpass = 0.0f;
    float detune = 0.0f;  // cents of a second oscillator beside the first
    float width = 0.5f;   // square duty cycle
    float legato = 0.9f;  // music: part of a note's length before the release starts
    int32_t repeat = 1;
    float every = 0.0f;
};

struct Line {
    int32_t number = 0;
    std::vector<std::string_view> words;
};

// The recipe's lines cut into words, without comments and blank lines; every mistake is thrown
// as a ContentError at its line.
class Parser {
public:
    Parser(std::string_view text, std::string_view file);

    const std::vector<Line>& lines() const { return lines_; }

    [[noreturn]] void Fail(const Line& line, std::string_view message) const;
    float Number(const Line& line, std::string_view word, float low, float high) const;
    // The words from index first on as key-value pairs of a tone.
    void ReadTone(const Line& line, size_t first, Tone& tone) const;

private:
    static std::vector<std::string_view> Split(std::string_view text);

    std::string_view file_;
    std::vector<Line> lines_;
};

}  // namespace platform::recipe
