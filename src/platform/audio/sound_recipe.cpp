#include "platform/audio/sound_recipe.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

#include "platform/content_loader.h"
#include "platform/number_text.h"

namespace platform {

namespace {

// "\"" + text trips GCC 12's -Wrestrict at -O3 (a false alarm inside the inlined operator+);
// appending does not.
std::string Quoted(std::string_view text) {
    std::string quoted("\"");
    quoted.append(text).append("\"");
    return quoted;
}

constexpr float kTwoPi = 6.28318530717958647692f;

// A tune is a few minutes at most: three minutes at the highest rate is already 69 MB of
// samples while it is made, and the making needs about three times that at its peak.
constexpr float kLongestTuneSeconds = 180.0f;
constexpr size_t kMostChordsInABar = 16;
constexpr size_t kMostChords = 4096;
// What a tune's notes may add up to, as if played one after another: eight voices through
// the longest tune. Making and mixing them is the synthesis's work (a few seconds at most).
constexpr float kMostNoteSeconds = 8.0f * kLongestTuneSeconds;
// Samples of the distinct notes kept for reuse while a tune is made; past that, a note is
// made for each time it plays.
constexpr size_t kMostCachedSamples = size_t{8} << 20;
// And an effect's layers, with their repeats.
constexpr float kMostLayerSeconds = 600.0f;

enum class Wave { Sine, Triangle, Square, Saw, Noise };
constexpr std::array<std::string_view, 5> kWaveNames = {"sine", "triangle", "square", "saw",
                                                        "noise"};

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

class Parser {
public:
    Parser(std::string_view text, std::string_view file) : file_(file) {
        int32_t number = 0;
        size_t begin = 0;
        while (begin <= text.size()) {
            size_t end = text.find('\n', begin);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            ++number;
            std::string_view raw = text.substr(begin, end - begin);
            // A comment starts with # as a word of its own; F#5 is a note.
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '#' &&
                    (i == 0 || std::isspace(static_cast<unsigned char>(raw[i - 1])))) {
                    raw = raw.substr(0, i);
                    break;
                }
            }
            Line line{number, Split(raw)};
            if (!line.words.empty()) {
                lines_.push_back(std::move(line));
            }
            begin = end + 1;
        }
    }

    const std::vector<Line>& lines() const { return lines_; }

    [[noreturn]] void Fail(const Line& line, std::string_view message) const {
        throw ContentError::AtLine(std::string(file_), line.number, message);
    }

    float Number(const Line& line, std::string_view word, float low, float high) const {
        float value = 0.0f;
        if (!ParseFloat(word, value) || !std::isfinite(value)) {
            Fail(line, "expected a number, not \"" + std::string(word) + "\"");
        }
        if (value < low || value > high) {
            std::ostringstream message;
            message << "\"" << word << "\" is outside " << low << " to " << high;
            Fail(line, message.str());
        }
        return value;
    }

    // The words from index first on as key-value pairs of a tone.
    void ReadTone(const Line& line, size_t first, Tone& tone) const {
        const auto& w = line.words;
        if (first >= w.size()) {
            Fail(line, "expected a wave: sine, triangle, square, saw or noise");
        }
        const auto wave = std::find(kWaveNames.begin(), kWaveNames.end(), w[first]);
        if (wave == kWaveNames.end()) {
            Fail(line, "unknown wave \"" + std::string(w[first]) +
                           "\"; expected sine, triangle, square, saw or noise");
        }
        tone.wave = static_cast<Wave>(wave - kWaveNames.begin());
        for (size_t i = first + 1; i < w.size(); i += 2) {
            const std::string_view key = w[i];
            if (i + 1 >= w.size()) {
                Fail(line, std::string("\"").append(key).append("\" needs a value"));
            }
            const std::string_view value = w[i + 1];
            if (key == "vibrato" || key == "tremolo") {
                if (i + 2 >= w.size()) {
                    Fail(line, std::string("\"").append(key).append("\" needs a rate and a depth"));
                }
                const float rate = Number(line, value, 0.0f, 200.0f);
                const float depth = Number(line, w[i + 2], 0.0f, key == "vibrato" ? 12.0f : 1.0f);
                (key == "vibrato" ? tone.vibratoRate : tone.tremoloRate) = rate;
                (key == "vibrato" ? tone.vibratoDepth : tone.tremoloDepth) = depth;
                ++i;
                continue;
            }
            struct Key {
                std::string_view name;
                float Tone::*field;
                float low;
                float high;
            };
            static constexpr std::array<Key, 17> keys = {{
                {"freq", &Tone::freq, 1.0f, 20000.0f},
                {"to", &Tone::to, 1.0f, 20000.0f},
                {"glide", &Tone::glide, 0.0f, 60.0f},
                {"gain", &Tone::gain, 0.0f, 4.0f},
                {"start", &Tone::start, 0.0f, 600.0f},
                {"length", &Tone::length, 0.001f, 600.0f},
                {"attack", &Tone::attack, 0.0f, 60.0f},
                {"decay", &Tone::decay, 0.0f, 60.0f},
                {"sustain", &Tone::sustain, 0.0f, 1.0f},
                {"release", &Tone::release, 0.0f, 60.0f},
                {"lowpass", &Tone::lowpass, 10.0f, 20000.0f},
                {"highpass", &Tone::highpass, 10.0f, 20000.0f},
                {"detune", &Tone::detune, -1200.0f, 1200.0f},
                {"width", &Tone::width, 0.05f, 0.95f},
                {"legato", &Tone::legato, 0.05f, 1.0f},
                {"every", &Tone::every, 0.001f, 600.0f},
                {"repeat", nullptr, 1.0f, 256.0f},
            }};
            const auto found =
                std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.name == key; });
            if (found == keys.end()) {
                Fail(line, "unknown key \"" + std::string(key) + "\"");
            }
            const float number = Number(line, value, found->low, found->high);
            if (found->field == nullptr) {
                tone.repeat = static_cast<int32_t>(number);
            } else {
                tone.*(found->field) = number;
            }
        }
        if (tone.repeat > 1 && tone.every <= 0.0f) {
            Fail(line, "\"repeat\" needs \"every\" (seconds between the repeats)");
        }
    }

private:
    static std::vector<std::string_view> Split(std::string_view text) {
        std::vector<std::string_view> words;
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
                ++i;
            }
            const size_t begin = i;
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
                ++i;
            }
            if (i > begin) {
                words.push_back(text.substr(begin, i - begin));
            }
        }
        return words;
    }

    std::string_view file_;
    std::vector<Line> lines_;
};

// ---- signal building blocks ----

float PolyBlep(float phase, float increment) {
    if (phase < increment) {
        const float t = phase / increment;
        return t + t - t * t - 1.0f;
    }
    if (phase > 1.0f - increment) {
        const float t = (phase - 1.0f) / increment;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// sin(2 pi x) for x in [0, 1) from a table, linearly interpolated: the synthesis runs at
// start-up and must be quick.
class SineTable {
public:
    static constexpr int32_t kSize = 4096;
    SineTable() {
        for (int32_t i = 0; i <= kSize; ++i) {
            values_[static_cast<size_t>(i)] =
                std::sin(kTwoPi * static_cast<float>(i) / static_cast<float>(kSize));
        }
    }
    float operator()(float phase) const {
        const float position = phase * static_cast<float>(kSize);
        const int32_t index = std::min(static_cast<int32_t>(position), kSize - 1);
        const float fraction = position - static_cast<float>(index);
        const float a = values_[static_cast<size_t>(index)];
        return a + (values_[static_cast<size_t>(index) + 1] - a) * fraction;
    }

private:
    std::array<float, kSize + 1> values_{};
};

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

struct Oscillator {
    float phase = 0.0f;

    float Next(Wave wave, float increment, float width, uint32_t& noise) {
        float value = 0.0f;
        switch (wave) {
            case Wave::Sine:
                value = Sine()(phase);
                break;
            case Wave::Triangle:
                value = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
                break;
            case Wave::Saw:
                value = 2.0f * phase - 1.0f - PolyBlep(phase, increment);
                break;
            case Wave::Square: {
                value = phase < width ? 1.0f : -1.0f;
                value += PolyBlep(phase, increment);
                float shifted = phase + 1.0f - width;
                if (shifted >= 1.0f) {
                    shifted -= 1.0f;
                }
                value -= PolyBlep(shifted, increment);
                break;
            }
            case Wave::Noise:
                noise = noise * 1664525u + 1013904223u;
                value = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
                break;
        }
        phase += increment;
        while (phase >= 1.0f) {
            phase -= 1.0f;
        }
        return value;
    }
};

// A slow sine for vibrato and tremolo.
struct Lfo {
    float phase = 0.0f;
    float increment = 0.0f;
    float Next() {
        const float value = Sine()(phase);
        phase += increment;
        if (phase >= 1.0f) {
            phase -= 1.0f;
        }
        return value;
    }
};

float OnePoleCoefficient(float cutoff, int32_t rate) {
    return 1.0f - std::exp(-kTwoPi * cutoff / static_cast<float>(rate));
}

// Two one-pole low-pass stages and a one-pole high-pass. With circular set, the buffer is
// taken as one period of an endless signal: a first pass settles the filters, so the
// filtered sound joins its own start without a step.
void ApplyFilters(const Tone& tone, int32_t rate, std::vector<float>& buffer, bool circular) {
    if (tone.lowpass <= 0.0f && tone.highpass <= 0.0f) {
        return;
    }
    const float lowA = tone.lowpass > 0.0f ? OnePoleCoefficient(tone.lowpass, rate) : 1.0f;
    const float highA = tone.highpass > 0.0f ? OnePoleCoefficient(tone.highpass, rate) : 0.0f;
    float low1 = 0.0f;
    float low2 = 0.0f;
    float highState = 0.0f;
    const int32_t passes = circular ? 2 : 1;
    for (int32_t pass = 0; pass < passes; ++pass) {
        const bool write = pass == passes - 1;
        for (float& sample : buffer) {
            float x = sample;
            if (tone.lowpass > 0.0f) {
                low1 += lowA * (x - low1);
                low2 += lowA * (low1 - low2);
                x = low2;
            }
            if (tone.highpass > 0.0f) {
                highState += highA * (x - highState);
                x -= highState;
            }
            if (write) {
                sample = x;
            }
        }
    }
}

// The samples of one sound of the tone: duration seconds until the release starts, then the
// release.
size_t ToneSamples(const Tone& tone, float duration, int32_t rate, bool flat) {
    const float release = flat ? 0.0f : tone.release;
    return static_cast<size_t>(std::ceil((duration + release) * static_cast<float>(rate))) + 1;
}

// One sound of the tone, or its first `most` samples. A flat tone has no envelope at all (a
// layer that is one period of a loop).
std::vector<float> RenderTone(const Tone& tone, float frequency, float duration, int32_t rate,
                              uint32_t seed, bool flat, size_t fixedLength = 0,
                              size_t most = SIZE_MAX) {
    const float release = flat ? 0.0f : tone.release;
    const float rateF = static_cast<float>(rate);
    const size_t count =
        fixedLength > 0 ? fixedLength : std::min(ToneSamples(tone, duration, rate, flat), most);
    std::vector<float> out(count);
    Oscillator first;
    Oscillator second;
    uint32_t noise = seed * 2654435761u + 12345u;
    uint32_t noise2 = noise ^ 0x9e3779b9u;
    const float step = 1.0f / rateF;
    const float nyquist = 0.45f * rateF;
    const float detuneRatio = std::exp2(tone.detune / 1200.0f);
    // The glide multiplies the frequency by the same ratio every sample.
    const size_t glideSamples = static_cast<size_t>(
        std::max(1.0f, (tone.glide > 0.0f ? tone.glide : std::max(duration, step)) * rateF));
    const float glideRatio =
        tone.to > 0.0f ? std::pow(tone.to / frequency, 1.0f / static_cast<float>(glideSamples))
                       : 1.0f;
    Lfo vibrato{0.0f, tone.vibratoRate * step};
    Lfo tremolo{0.75f, tone.tremoloRate * step};  // starts at its top, so a loop starts full
    const float vibratoScale = tone.vibratoDepth / 12.0f * 0.69314718f;
    const size_t attackEnd = static_cast<size_t>(tone.attack * rateF);
    const size_t noteOff = static_cast<size_t>(duration * rateF);
    const float decayFactor = tone.decay > 0.0f ? std::exp(-step / tone.decay) : 1.0f;
    const float releaseStep = release > 0.0f ? step / release : 1.0f;
    float f = frequency;
    float excess = 1.0f - tone.sustain;  // the part of the level above sustain, decaying
    float level = 0.0f;
    float releaseLevel = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        float current = f;
        if (tone.vibratoDepth > 0.0f) {
            current *= 1.0f + vibratoScale * vibrato.Next();
        }
        if (i < glideSamples) {
            f *= glideRatio;
        }
        const float increment = std::min(current, nyquist) * step;
        float value = first.Next(tone.wave, increment, tone.width, noise);
        if (tone.detune != 0.0f) {
            value = 0.5f * (value + second.Next(tone.wave, std::min(increment * detuneRatio, 0.45f),
                                                tone.width, noise2));
        }
        if (flat) {
            level = 1.0f;
        } else if (i < noteOff) {
            if (i < attackEnd) {
                level = static_cast<float>(i) / static_cast<float>(attackEnd);
            } else {
                level = tone.decay > 0.0f ? tone.sustain + excess : 1.0f;
                excess *= decayFactor;
            }
            releaseLevel = level;
        } else {
            level = std::max(0.0f, level - releaseLevel * releaseStep);
        }
        float gain = level * tone.gain;
        if (tone.tremoloDepth > 0.0f) {
            gain *= 1.0f - tone.tremoloDepth * (0.5f - 0.5f * tremolo.Next());
        }
        out[i] = value * gain;
    }
    return out;
}

void MixInto(std::vector<float>& target, const std::vector<float>& sound, size_t offset, bool wrap,
             float gain = 1.0f) {
    const size_t n = target.size();
    if (n == 0) {
        return;
    }
    size_t index = offset % n;
    if (!wrap && offset >= n) {
        return;
    }
    for (const float sample : sound) {
        target[index] += sample * gain;
        if (++index == n) {
            if (!wrap) {
                return;
            }
            index = 0;
        }
    }
}

// Pulse waves of uneven width and one-sided envelopes leave a constant offset that only eats
// headroom. A loop loses its mean (which keeps it joining itself); anything else goes through
// a high-pass far below hearing.
void RemoveOffset(std::vector<float>& samples, int32_t rate, bool loop) {
    if (samples.empty()) {
        return;
    }
    if (loop) {
        double sum = 0.0;
        for (const float s : samples) {
            sum += s;
        }
        const float mean = static_cast<float>(sum / static_cast<double>(samples.size()));
        for (float& s : samples) {
            s -= mean;
        }
        return;
    }
    const float a = OnePoleCoefficient(15.0f, rate);
    float low = 0.0f;
    for (float& s : samples) {
        low += a * (s - low);
        s -= low;
    }
}

void Normalise(std::vector<float>& samples, float peakDb) {
    float peak = 0.0f;
    for (const float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    if (peak <= 0.0f) {
        return;
    }
    const float scale = std::pow(10.0f, peakDb / 20.0f) / peak;
    for (float& s : samples) {
        s *= scale;
    }
}

// A small room: four damped feedback combs and two all-passes. A looping tune is run twice so
// the reverberation of its end sounds over its start, as it will when it loops.
void ApplyReverb(std::vector<float>& samples, int32_t rate, float mix, bool circular) {
    if (mix <= 0.0f || samples.empty()) {
        return;
    }
    const float scale = static_cast<float>(rate) / 44100.0f;
    struct Comb {
        std::vector<float> line;
        size_t at = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> line;
        size_t at = 0;
    };
    std::array<Comb, 4> combs;
    const std::array<int32_t, 4> combLengths = {1116, 1188, 1277, 1356};
    for (size_t i = 0; i < combs.size(); ++i) {
        combs[i].line.assign(static_cast<size_t>(std::max(1.0f, combLengths[i] * scale)), 0.0f);
    }
    std::array<AllPass, 2> allPasses;
    const std::array<int32_t, 2> allPassLengths = {556, 441};
    for (size_t i = 0; i < allPasses.size(); ++i) {
        allPasses[i].line.assign(static_cast<size_t>(std::max(1.0f, allPassLengths[i] * scale)),
                                 0.0f);
    }
    const std::vector<float> dry = samples;
    auto run = [&](size_t from, bool write) {
        for (size_t i = from; i < dry.size(); ++i) {
            const float input = dry[i] * 0.25f;
            float wet = 0.0f;
            for (Comb& comb : combs) {
                const float out = comb.line[comb.at];
                comb.store = out * 0.7f + comb.store * 0.3f;
                comb.line[comb.at] = input + comb.store * 0.8f;
                if (++comb.at == comb.line.size()) {
                    comb.at = 0;
                }
                wet += out;
            }
            for (AllPass& ap : allPasses) {
                const float buffered = ap.line[ap.at];
                ap.line[ap.at] = wet + buffered * 0.5f;
                wet = buffered - wet;
                if (++ap.at == ap.line.size()) {
                    ap.at = 0;
                }
            }
            if (write) {
                samples[i] = dry[i] * (1.0f - mix) + wet * mix;
            }
        }
    };
    if (circular) {
        // The room has died away long before two seconds; that much of the end is enough to
        // sound over the start.
        const size_t warmUp = std::min(dry.size(), static_cast<size_t>(2 * rate));
        run(dry.size() - warmUp, false);
    }
    run(0, true);
}

// ---- effects ----

RenderedRecipe RenderEffect(const Parser& parser) {
    RenderedRecipe result;
    float length = 0.0f;
    float peakDb = -3.0f;
    std::vector<std::pair<Tone, const Line*>> layers;
    const Line* lengthLine = nullptr;
    for (const Line& line : parser.lines()) {
        const std::string_view key = line.words[0];
        if (key == "rate" && line.words.size() == 2) {
            result.sampleRate =
                static_cast<int32_t>(parser.Number(line, line.words[1], 8000, 96000));
        } else if (key == "length" && line.words.size() == 2) {
            length = parser.Number(line, line.words[1], 0.001f, 120.0f);
            lengthLine = &line;
        } else if (key == "loop" && line.words.size() == 1) {
            result.loop = true;
        } else if (key == "peak" && line.words.size() == 2) {
            peakDb = parser.Number(line, line.words[1], -60.0f, -0.1f);
        } else if (key == "layer") {
            Tone tone;
            parser.ReadTone(line, 1, tone);
            layers.emplace_back(tone, &line);
        } else {
            parser.Fail(line, "expected rate, length, loop, peak or layer (with its values)");
        }
    }
    if (lengthLine == nullptr) {
        throw ContentError::AtLine("", 0, "");  // replaced below with the file name
    }
    if (layers.empty()) {
        parser.Fail(*lengthLine, "a sound needs at least one layer");
    }
    const int32_t rate = result.sampleRate;
    const size_t count = static_cast<size_t>(std::lround(length * rate));
    result.samples.assign(count, 0.0f);
    uint32_t seed = 1;
    float layerSeconds = 0.0f;
    for (auto& [tone, line] : layers) {
        const float layerLength = tone.length > 0.0f ? tone.length : length - tone.start;
        if (layerLength <= 0.0f) {
            parser.Fail(*line, "the layer starts after the end of the sound");
        }
        layerSeconds += layerLength * static_cast<float>(tone.repeat);
        if (layerSeconds > kMostLayerSeconds) {
            std::ostringstream message;
            message << "the layers add up to more than " << kMostLayerSeconds
                    << " seconds of sound, repeats included";
            parser.Fail(*line, message.str());
        }
        // A layer that fills a looping sound is one period of an endless signal: its
        // frequencies are rounded to whole cycles of the loop and it has no envelope.
        const bool period = result.loop && tone.start == 0.0f && tone.length < 0.0f;
        float frequency = tone.freq;
        if (period) {
            if (tone.to > 0.0f) {
                parser.Fail(*line, "a glide cannot repeat cleanly in a layer that fills a loop");
            }
            const auto whole = [&](float f) {
                return f > 0.0f ? std::max(1.0f, std::round(f * length)) / length : 0.0f;
            };
            frequency = whole(frequency);
            tone.vibratoRate = whole(tone.vibratoRate);
            tone.tremoloRate = whole(tone.tremoloRate);
            tone.detune =
                tone.detune != 0.0f
                    ? 1200.0f *
                          std::log2(whole(frequency * std::exp2(tone.detune / 1200.0f)) / frequency)
                    : 0.0f;
        }
        const float noteOff = period ? layerLength : std::max(0.0f, layerLength - tone.release);
        size_t most = SIZE_MAX;
        if (!result.loop) {
            // What would sound after the end is cut off anyway; the filters look only back.
            const auto first = static_cast<size_t>(std::lround(tone.start * rate));
            most = count > first ? count - first : 0;
        } else if (!period && ToneSamples(tone, noteOff, rate, false) > 2 * count) {
            parser.Fail(*line, "a layer of a looping sound may run at most one loop past its end");
        }
        std::vector<float> sound =
            RenderTone(tone, frequency, noteOff, rate, seed++, period, period ? count : 0, most);
        ApplyFilters(tone, rate, sound, period);
        for (int32_t r = 0; r < tone.repeat; ++r) {
            const float at = tone.start + static_cast<float>(r) * tone.every;
            MixInto(result.samples, sound, static_cast<size_t>(std::lround(at * rate)),
                    result.loop);
        }
    }
    RemoveOffset(result.samples, rate, result.loop);
    Normalise(result.samples, peakDb);
    return result;
}

// ---- music ----

int32_t NoteNumber(std::string_view word) {
    // C4 is 60; a sharp or flat may follow the letter.
    static constexpr std::array<int32_t, 7> steps = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (word.empty() || word[0] < 'A' || word[0] > 'G') {
        return -1;
    }
    int32_t note = steps[static_cast<size_t>(word[0] - 'A')];
    size_t i = 1;
    if (i < word.size() && (word[i] == '#' || word[i] == 'b')) {
        note += word[i] == '#' ? 1 : -1;
        ++i;
    }
    int32_t octave = 0;
    const auto [end, error] = std::from_chars(word.data() + i, word.data() + word.size(), octave);
    if (error != std::errc() || end != word.data() + word.size() || octave < 0 || octave > 8) {
        return -1;
    }
    return note + 12 * (octave + 1);
}

float NoteFrequency(int32_t note) {
    return 440.0f * std::exp2((note - 69) / 12.0f);
}

struct Chord {
    int32_t root = 0;  // pitch class
    std::vector<int32_t> intervals;
    float beat = 0.0f;  // where it starts
    float beats = 0.0f;
};

std::optional<Chord> ParseChord(std::string_view word) {
    static constexpr std::array<int32_t, 7> steps = {9, 11, 0, 2, 4, 5, 7};
    if (word.empty() || word[0] < 'A' || word[0] > 'G') {
        return std::nullopt;
    }
    Chord chord;
    chord.root = steps[static_cast<size_t>(word[0] - 'A')];
    size_t i = 1;
    if (i < word.size() && (word[i] == '#' || word[i] == 'b')) {
        chord.root = (chord.root + (word[i] == '#' ? 1 : 11)) % 12;
        ++i;
    }
    const std::string_view quality = word.substr(i);
    static const std::map<std::string_view, std::vector<int32_t>> qualities = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},      {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}}, {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},     {"dim", {0, 3, 6}},    {"6", {0, 4, 7, 9}},
        {"add9", {0, 4, 7, 14}}, {"m6", {0, 3, 7, 9}},
    };
    const auto found = qualities.find(quality);
    if (found == qualities.end()) {
        return std::nullopt;
    }
    chord.intervals = found->second;
    return chord;
}

struct Note {
    int32_t instrument = 0;
    int32_t pitch = 0;  // note number
    float beat = 0.0f;
    float beats = 0.0f;
    float velocity = 1.0f;
    int32_t line = 0;  // of the recipe line that plays it
};

struct BarRange {
    int32_t first = 0;
    int32_t last = 1 << 20;
};


class MusicBuilder {
public:
    explicit MusicBuilder(const Parser& parser) : parser_(parser) {}

    RenderedRecipe Build() {
        RenderedRecipe result;
        result.sampleRate = 22050;
        std::vector<const Line*> patterns;
        std::map<int32_t, std::pair<const Line*, float>> melodies;  // beats per instrument
        for (const Line& line : parser_.lines()) {
            const auto& w = line.words;
            const std::string_view key = w[0];
            if (key == "tempo" && w.size() == 2) {
                tempo_ = parser_.Number(line, w[1], 30.0f, 300.0f);
            } else if (key == "beats" && w.size() == 2) {
                beatsPerBar_ = static_cast<int32_t>(parser_.Number(line, w[1], 1.0f, 12.0f));
            } else if (key == "rate" && w.size() == 2) {
                result.sampleRate = static_cast<int32_t>(parser_.Number(line, w[1], 8000, 96000));
            } else if (key == "loop" && w.size() == 1) {
                result.loop = true;
            } else if (key == "peak" && w.size() == 2) {
                peakDb_ = parser_.Number(line, w[1], -60.0f, -0.1f);
            } else if (key == "reverb" && w.size() == 2) {
                reverb_ = parser_.Number(line, w[1], 0.0f, 1.0f);
            } else if (key == "instrument" && w.size() >= 3) {
                if (instrumentIndex_.count(std::string(w[1])) != 0) {
                    parser_.Fail(line, "instrument \"" + std::string(w[1]) + "\" is defined twice");
                }
                Tone tone;
                tone.length = 0.3f;  // a struck drum's length when a pattern plays it
                parser_.ReadTone(line, 2, tone);
                instrumentIndex_[std::string(w[1])] = static_cast<int32_t>(instruments_.size());
                instruments_.push_back(tone);
            } else if (key == "chords") {
                for (size_t i = 1; i < w.size(); ++i) {
                    AddBarOfChords(line, w[i]);
                    CheckLength(line);
                }
                lastChords_ = &line;
            } else if (key == "notes" && w.size() >= 2) {
                const int32_t instrument = Instrument(line, w[1]);
                auto& [first, beat] = melodies.try_emplace(instrument, &line, 0.0f).first->second;
                const size_t before = notes_.size();
                for (size_t i = 2; i < w.size(); ++i) {
                    if (w[i] == "|") {
                        continue;
                    }
                    beat += AddMelodyNote(line, instrument, w[i], beat);
                }
                MarkNotes(before, line);
            } else if (key == "pad" || key == "arp" || key == "bass" || key == "beat") {
                patterns.push_back(&line);
            } else {
                parser_.Fail(line,
                             "expected tempo, beats, rate, loop, peak, reverb, instrument, "
                             "chords, notes, pad, arp, bass or beat (with its values)");
            }
        }
        if (chords_.empty()) {
            throw ContentError::AtLine("", 0, "");
        }
        // A tempo given after the chords sets their length too.
        CheckLength(*lastChords_);
        for (const Line* line : patterns) {
            const size_t before = notes_.size();
            AddPattern(*line);
            MarkNotes(before, *line);
        }
        CheckNotesTotal();
        for (const auto& [instrument, entry] : melodies) {
            if (std::fabs(entry.second - totalBeats_) > 1e-3f) {
                std::ostringstream message;
                message << "the notes of this instrument last " << entry.second
                        << " beats, the chords " << totalBeats_;
                parser_.Fail(*entry.first, message.str());
            }
        }
        Render(result);
        return result;
    }

private:
    int32_t Instrument(const Line& line, std::string_view name) const {
        const auto found = instrumentIndex_.find(std::string(name));
        if (found == instrumentIndex_.end()) {
            parser_.Fail(line, "no instrument named \"" + std::string(name) + "\" defined above");
        }
        return found->second;
    }

    void MarkNotes(size_t from, const Line& line) {
        for (size_t i = from; i < notes_.size(); ++i) {
            notes_[i].line = line.number;
        }
    }

    void CheckNotesTotal() const {
        const float secondsPerBeat = 60.0f / tempo_;
        float total = 0.0f;
        for (const Note& note : notes_) {
            total += note.beats * secondsPerBeat;
            if (total > kMostNoteSeconds) {
                std::ostringstream message;
                message << "the notes add up to more than " << kMostNoteSeconds
                        << " seconds of sound, played one after another";
                parser_.Fail(Line{note.line, {}}, message.str());
            }
        }
    }

    void CheckLength(const Line& line) const {
        if (totalBeats_ * 60.0f / tempo_ > kLongestTuneSeconds) {
            std::ostringstream message;
            message << "the tune lasts more than " << kLongestTuneSeconds << " seconds ("
                    << totalBeats_ << " beats at " << tempo_ << " a minute so far)";
            parser_.Fail(line, message.str());
        }
        if (chords_.size() > kMostChords) {
            parser_.Fail(line, "a tune has at most " + std::to_string(kMostChords) + " chords");
        }
    }

    void AddBarOfChords(const Line& line, std::string_view cell) {
        std::vector<std::string_view> parts;
        size_t begin = 0;
        while (begin <= cell.size()) {
            const size_t comma = std::min(cell.find(',', begin), cell.size());
            parts.push_back(cell.substr(begin, comma - begin));
            begin = comma + 1;
            if (parts.size() > kMostChordsInABar) {
                parser_.Fail(line, "a bar holds at most " + std::to_string(kMostChordsInABar) +
                                       " chords, split by commas");
            }
        }
        const float each = static_cast<float>(beatsPerBar_) / static_cast<float>(parts.size());
        for (const std::string_view part : parts) {
            std::optional<Chord> chord = ParseChord(part);
            if (!chord) {
                parser_.Fail(line, Quoted(part) +
                                       " is no chord (a root such as C, F# or Bb, then nothing, "
                                       "m, 7, maj7, m7, 6, m6, sus2, sus4, dim or add9)");
            }
            chord->beat = totalBeats_;
            chord->beats = each;
            totalBeats_ += each;
            chords_.push_back(*chord);
        }
    }

    float AddMelodyNote(const Line& line, int32_t instrument, std::string_view word, float beat) {
        const size_t colon = word.find(':');
        if (colon == std::string_view::npos) {
            parser_.Fail(line,
                         Quoted(word) + " should be a note and its beats, such as E5:1 or -:0.5");
        }
        const float beats = parser_.Number(line, word.substr(colon + 1), 0.0625f, 64.0f);
        const std::string_view pitch = word.substr(0, colon);
        if (pitch != "-") {
            const int32_t note = NoteNumber(pitch);
            if (note < 0) {
                parser_.Fail(line, Quoted(pitch) + " is no note (such as C4, F#5, Bb3)");
            }
            notes_.push_back({instrument, note, beat, beats, 1.0f});
        }
        return beats;
    }

    // The chords are in beat order, so the one playing is found by halving.
    const Chord& ChordAt(float beat) const {
        const auto found = std::partition_point(
            chords_.begin(), chords_.end(),
            [&](const Chord& chord) { return !(beat < chord.beat + chord.beats - 1e-4f); });
        return found != chords_.end() ? *found : chords_.back();
    }

    BarRange ReadBars(const Line& line, size_t& end) const {
        BarRange range;
        const auto& w = line.words;
        if (w.size() >= 2 && w[w.size() - 2] == "bars") {
            const std::string_view span = w.back();
            const size_t dash = span.find('-');
            if (dash == std::string_view::npos) {
                parser_.Fail(line, "\"bars\" takes a range such as 5-8");
            }
            range.first =
                static_cast<int32_t>(parser_.Number(line, span.substr(0, dash), 1, 4096)) - 1;
            range.last =
                static_cast<int32_t>(parser_.Number(line, span.substr(dash + 1), 1, 4096)) - 1;
            end = w.size() - 2;
        } else {
            end = w.size();
        }
        return range;
    }

    bool InBars(const BarRange& range, float beat) const {
        const int32_t bar = static_cast<int32_t>(beat / static_cast<float>(beatsPerBar_) + 1e-4f);
        return bar >= range.first && bar <= range.last;
    }

    // Chord tone by pattern digit: 1 root, 2 third, 3 fifth, 4 the fourth tone or the octave,
    // 5 the octave; for the bass R, 3, 5 and 8.
    static int32_t ChordTone(const Chord& chord, char digit) {
        const auto& iv = chord.intervals;
        switch (digit) {
            case '1':
            case 'R':
                return iv[0];
            case '2':
            case '3':
                return digit == '2' ? iv[1] : (iv.size() > 1 ? iv[1] : 0);
            case '5':
                return iv.size() > 2 ? iv[2] : 7;
            case '4':
                return iv.size() > 3 ? iv[3] : 12;
            case '8':
                return 12;
            default:
                return 0;
        }
    }

    void AddPattern(const Line& line) {
        const auto& w = line.words;
        const std::string_view kind = w[0];
        size_t end = 0;
        const BarRange bars = ReadBars(line, end);
        if (end < 3 && kind != "beat") {
            parser_.Fail(line, std::string(kind) + " needs an instrument, an octave and a pattern");
        }
        const int32_t instrument = Instrument(line, w[1]);
        if (kind == "pad") {
            const int32_t octave = static_cast<int32_t>(parser_.Number(line, w[2], 1, 7));
            for (const Chord& chord : chords_) {
                if (!InBars(bars, chord.beat)) {
                    continue;
                }
                for (const int32_t interval : chord.intervals) {
                    notes_.push_back({instrument, 12 * (octave + 1) + chord.root + interval,
                                      chord.beat, chord.beats, 0.8f});
                }
            }
            return;
        }
        if (kind == "beat") {
            if (end < 3) {
                parser_.Fail(line, "beat needs an instrument and a pattern of x, o and .");
            }
            std::string pattern;
            for (size_t i = 2; i < end; ++i) {
                pattern += w[i];
            }
            const float step = 0.25f;  // sixteenths
            const Tone& tone = instruments_[static_cast<size_t>(instrument)];
            for (size_t i = 0; static_cast<float>(i) * step < totalBeats_ - 1e-4f; ++i) {
                const char c = pattern[i % pattern.size()];
                const float beat = static_cast<float>(i) * step;
                if (c != 'x' && c != 'o' && c != '.') {
                    parser_.Fail(line, "a beat pattern holds x (hit), o (soft hit) and . (rest)");
                }
                if (c != '.' && InBars(bars, beat)) {
                    notes_.push_back({instrument, -1, beat, tone.length * tempo_ / 60.0f,
                                      c == 'x' ? 1.0f : 0.55f});
                }
            }
            return;
        }
        // arp and bass: eighth steps through the chords, the pattern repeating.
        const int32_t octave = static_cast<int32_t>(parser_.Number(line, w[2], 0, 7));
        std::vector<std::string_view> steps(w.begin() + 3, w.begin() + static_cast<long>(end));
        if (steps.empty()) {
            parser_.Fail(line, "the pattern is empty");
        }
        const std::string_view allowed = kind == "arp" ? "12345.-" : "R358.-";
        for (const std::string_view s : steps) {
            if (s.size() != 1 || allowed.find(s[0]) == std::string_view::npos) {
                parser_.Fail(line, "pattern steps of " + std::string(kind) + " are one of \"" +
                                       std::string(allowed) + "\", not \"" + std::string(s) + "\"");
            }
        }
        const float step = 0.5f;
        constexpr size_t kNone = static_cast<size_t>(-1);
        size_t last = kNone;
        for (size_t i = 0; static_cast<float>(i) * step < totalBeats_ - 1e-4f; ++i) {
            const char c = steps[i % steps.size()][0];
            const float beat = static_cast<float>(i) * step;
            if (c == '-') {
                if (last != kNone) {
                    notes_[last].beats += step;
                }
                continue;
            }
            last = kNone;
            if (c == '.' || !InBars(bars, beat)) {
                continue;
            }
            const Chord& chord = ChordAt(beat);
            notes_.push_back({instrument, 12 * (octave + 1) + chord.root + ChordTone(chord, c),
                              beat, step, kind == "arp" ? 0.7f : 1.0f});
            last = notes_.size() - 1;
        }
    }

    void Render(RenderedRecipe& result) {
        const int32_t rate = result.sampleRate;
        const float secondsPerBeat = 60.0f / tempo_;
        const float seconds = totalBeats_ * secondsPerBeat;
        const size_t count = static_cast<size_t>(std::lround(seconds * rate));
        // A tune that does not loop keeps its last notes' tails.
        const size_t tail = result.loop ? 0 : static_cast<size_t>(1.2f * rate);
        result.samples.assign(count + tail, 0.0f);
        // Tunes repeat the same notes a lot: each distinct sound is made once.
        std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<float>> cache;
        size_t cached = 0;
        std::vector<float> uncached;
        for (const Note& note : notes_) {
            const Tone& tone = instruments_[static_cast<size_t>(note.instrument)];
            const float held = note.beats * secondsPerBeat * (note.pitch >= 0 ? tone.legato : 1.0f);
            const int32_t heldSamples = static_cast<int32_t>(std::lround(held * rate));
            const auto key = std::make_tuple(note.instrument, note.pitch, heldSamples);
            auto found = cache.find(key);
            const std::vector<float>* sound = found != cache.end() ? &found->second : nullptr;
            if (sound == nullptr) {
                const float frequency = note.pitch >= 0 ? NoteFrequency(note.pitch) : tone.freq;
                std::vector<float> made = RenderTone(
                    tone, frequency, static_cast<float>(heldSamples) / static_cast<float>(rate),
                    rate, static_cast<uint32_t>(note.instrument * 131 + 7), false);
                ApplyFilters(tone, rate, made, false);
                if (cached + made.size() <= kMostCachedSamples) {
                    cached += made.size();
                    sound = &cache.emplace(key, std::move(made)).first->second;
                } else {
                    uncached = std::move(made);
                    sound = &uncached;
                }
            }
            const size_t offset =
                static_cast<size_t>(std::lround(note.beat * secondsPerBeat * rate));
            MixInto(result.samples, *sound, offset, result.loop, note.velocity);
        }
        ApplyReverb(result.samples, rate, reverb_, result.loop);
        // The tail of a tune that ends fades out rather than stopping dead.
        for (size_t i = 0; i < tail; ++i) {
            result.samples[count + i] *= 1.0f - static_cast<float>(i) / static_cast<float>(tail);
        }
        RemoveOffset(result.samples, rate, result.loop);
        Normalise(result.samples, peakDb_);
    }

    const Parser& parser_;
    float tempo_ = 100.0f;
    int32_t beatsPerBar_ = 4;
    float peakDb_ = -3.0f;
    float reverb_ = 0.0f;
    float totalBeats_ = 0.0f;
    const Line* lastChords_ = nullptr;
    std::vector<Tone> instruments_;
    std::map<std::string, int32_t> instrumentIndex_;
    std::vector<Chord> chords_;
    std::vector<Note> notes_;
};

}  // namespace

RenderedRecipe RenderRecipe(std::string_view text, std::string_view file, RecipeKind kind) {
    const Parser parser(text, file);
    try {
        if (kind == RecipeKind::Effect) {
            return RenderEffect(parser);
        }
        MusicBuilder builder(parser);
        return builder.Build();
    } catch (const ContentError& error) {
        if (error.line() == 0 && error.message().empty()) {
            throw ContentError::InFile(std::string(file), kind == RecipeKind::Effect
                                                              ? "a sound needs a length"
                                                              : "a tune needs chords");
        }
        throw;
    }
}

SignalLevels MeasureLevels(const std::vector<float>& samples) {
    double sum = 0.0;
    float peak = 0.0f;
    for (const float s : samples) {
        peak = std::max(peak, std::fabs(s));
        sum += static_cast<double>(s) * s;
    }
    SignalLevels levels;
    const float rms = samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / samples.size()));
    levels.peakDb = 20.0f * std::log10(peak);
    levels.rmsDb = 20.0f * std::log10(rms);
    return levels;
}

}  // namespace platform
