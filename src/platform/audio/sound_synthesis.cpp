#include "platform/audio/sound_synthesis.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::recipe {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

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

}  // namespace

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
                              uint32_t seed, bool flat, size_t fixedLength, size_t most) {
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
             float gain) {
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

}  // namespace platform::recipe
