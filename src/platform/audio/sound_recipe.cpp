/*
 * Turns recipe text into samples and measures the level of samples. RenderRecipe parses the text,
 * then either reads an effect into a plan and renders it here or hands the parser to RenderMusic.
 * The whole plan is read before any layer is rendered, since the rate, length and loop lines may
 * stand below the layers they govern. Layers are then mixed one by one into a single buffer. The
 * plan points into the parser's lines, so the parser must outlive it.
 */
#include "platform/audio/sound_recipe.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "platform/audio/music.h"
#include "platform/audio/sound_recipe_parser.h"
#include "platform/audio/sound_synthesis.h"
#include "platform/content_loader.h"

namespace platform {

namespace {

using recipe::ApplyFilters;
using recipe::Line;
using recipe::MixInto;
using recipe::Normalise;
using recipe::Parser;
using recipe::RemoveOffset;
using recipe::RenderTone;
using recipe::Tone;
using recipe::ToneSamples;

// And an effect's layers, with their repeats.
constexpr float kMostLayerSeconds = 600.0f;

// What an effect's lines ask for, read and checked before any sound is made.
struct EffectPlan {
    RenderedRecipe result;  // the rate and the loop flag so far; no samples yet
    float length = 0.0f;    // seconds
    float peakDb = -3.0f;
    const Line* lengthLine = nullptr;
    std::vector<std::pair<Tone, const Line*>> layers;
};

EffectPlan ReadEffect(const Parser& parser) {
    EffectPlan plan;
    for (const Line& line : parser.lines()) {
        const std::string_view key = line.words[0];
        // The word count is part of the match, so "rate" without a value ends in the error below.
        // A repeated key overrides the earlier one, while layers add up.
        if (key == "rate" && line.words.size() == 2) {
            plan.result.sampleRate =
                static_cast<int32_t>(parser.Number(line, line.words[1], 8000, 96000));
        } else if (key == "length" && line.words.size() == 2) {
            plan.length = parser.Number(line, line.words[1], 0.001f, 120.0f);
            plan.lengthLine = &line;
        } else if (key == "loop" && line.words.size() == 1) {
            plan.result.loop = true;
        } else if (key == "peak" && line.words.size() == 2) {
            plan.peakDb = parser.Number(line, line.words[1], -60.0f, -0.1f);
        } else if (key == "layer") {
            Tone tone;
            parser.ReadTone(line, 1, tone);
            plan.layers.emplace_back(tone, &line);
        } else {
            parser.Fail(line, "expected rate, length, loop, peak or layer (with its values)");
        }
    }
    if (plan.lengthLine == nullptr) {
        throw ContentError::AtLine("", 0, "");  // replaced below with the file name
    }
    if (plan.layers.empty()) {
        parser.Fail(*plan.lengthLine, "a sound needs at least one layer");
    }
    return plan;
}

// A layer that fills a looping sound is one period of an endless signal: its frequencies are
// rounded to whole cycles of the loop. Returns the tone's own frequency so rounded.
float FitToLoop(const Parser& parser, const Line& line, float length, Tone& tone) {
    if (tone.to > 0.0f) {
        parser.Fail(line, "a glide cannot repeat cleanly in a layer that fills a loop");
    }
    // At least one cycle is kept, and 0 stays 0 so that an absent vibrato or tremolo stays off. In
    // a 2 second loop 440.3 Hz gives 880.6 cycles, rounded to 881, hence 440.5 Hz.
    const auto whole = [&](float f) {
        return f > 0.0f ? std::max(1.0f, std::round(f * length)) / length : 0.0f;
    };
    const float frequency = whole(tone.freq);
    tone.vibratoRate = whole(tone.vibratoRate);
    tone.tremoloRate = whole(tone.tremoloRate);
    // The second oscillator must close its cycles too, so its pitch is rounded and turned back
    // into cents: at 440 Hz in a 1 second loop, 10 cents is 442.55 Hz, rounded to 443, or about
    // 11.8 cents.
    tone.detune =
        tone.detune != 0.0f
            ? 1200.0f * std::log2(whole(frequency * std::exp2(tone.detune / 1200.0f)) / frequency)
            : 0.0f;
    return frequency;
}

// Renders one layer with its repeats into the effect's samples. layerSeconds adds up the
// layers so far against the limit; seed is the layer's own noise seed.
void MixLayer(const Parser& parser, const EffectPlan& plan, Tone& tone, const Line& line,
              uint32_t seed, float& layerSeconds, std::vector<float>& samples) {
    const float length = plan.length;
    const bool loop = plan.result.loop;
    const int32_t rate = plan.result.sampleRate;
    const size_t count = samples.size();
    // A written length is at least 0.001, so only a layer without one can come out at 0 or below.
    const float layerLength = tone.length > 0.0f ? tone.length : length - tone.start;
    if (layerLength <= 0.0f) {
        parser.Fail(line, "the layer starts after the end of the sound");
    }
    layerSeconds += layerLength * static_cast<float>(tone.repeat);
    if (layerSeconds > kMostLayerSeconds) {
        std::ostringstream message;
        message << "the layers add up to more than " << kMostLayerSeconds
                << " seconds of sound, repeats included";
        parser.Fail(line, message.str());
    }
    // One period of a loop has no envelope.
    const bool period = loop && tone.start == 0.0f && tone.length < 0.0f;
    const float frequency = period ? FitToLoop(parser, line, length, tone) : tone.freq;
    // The release lies inside the layer's length: 1 second with a release of 0.2 lets go at 0.8. A
    // release longer than the layer lets go at 0.
    const float noteOff = period ? layerLength : std::max(0.0f, layerLength - tone.release);
    size_t most = SIZE_MAX;
    if (!loop) {
        // What would sound after the end is cut off anyway; the filters look only back.
        const auto first = static_cast<size_t>(std::lround(tone.start * rate));
        // In a 1 second sound at 44100 Hz, a layer starting at 0.75 gets 44100 - 33075 = 11025
        // samples. Repeats start later, so they need no more. The comparison keeps the unsigned
        // subtraction from wrapping.
        most = count > first ? count - first : 0;
    } else if (!period && ToneSamples(tone, noteOff, rate, false) > 2 * count) {
        parser.Fail(line, "a layer of a looping sound may run at most one loop past its end");
    }
    std::vector<float> sound =
        RenderTone(tone, frequency, noteOff, rate, seed, period, period ? count : 0, most);
    ApplyFilters(tone, rate, sound, period);
    for (int32_t r = 0; r < tone.repeat; ++r) {
        const float at = tone.start + static_cast<float>(r) * tone.every;
        MixInto(samples, sound, static_cast<size_t>(std::lround(at * rate)), loop);
    }
}

RenderedRecipe RenderEffect(const Parser& parser) {
    EffectPlan plan = ReadEffect(parser);
    RenderedRecipe& result = plan.result;
    const int32_t rate = result.sampleRate;
    result.samples.assign(static_cast<size_t>(std::lround(plan.length * rate)), 0.0f);
    // Seeds follow the order of the layers, so the same text passes the same seeds each time.
    uint32_t seed = 1;
    float layerSeconds = 0.0f;
    for (auto& [tone, line] : plan.layers) {
        MixLayer(parser, plan, tone, *line, seed++, layerSeconds, result.samples);
    }
    RemoveOffset(result.samples, rate, result.loop);
    Normalise(result.samples, plan.peakDb);
    // result is a reference into plan, so a plain return would copy the samples.
    return std::move(result);
}

}  // namespace

RenderedRecipe RenderRecipe(std::string_view text, std::string_view file, RecipeKind kind) {
    const recipe::Parser parser(text, file);
    try {
        if (kind == RecipeKind::Effect) {
            return RenderEffect(parser);
        }
        return recipe::RenderMusic(parser);
    } catch (const ContentError& error) {
        // The parser counts lines from 1, so a mistake reported at one of its lines cannot match
        // this marker.
        if (error.line() == 0 && error.message().empty()) {
            throw ContentError::InFile(std::string(file), kind == RecipeKind::Effect
                                                              ? "a sound needs a length"
                                                              : "a tune needs chords");
        }
        throw;
    }
}

// The four samples 1, 0, 0, 0 have a peak of 0 dB and an RMS of 0.5, about -6 dB.
SignalLevels MeasureLevels(const std::vector<float>& samples) {
    double sum = 0.0;
    float peak = 0.0f;
    for (const float s : samples) {
        peak = std::max(peak, std::fabs(s));
        sum += static_cast<double>(s) * s;
    }
    SignalLevels levels;
    // Without samples the division would be 0 / 0 and give NaN; 0 becomes -inf below.
    const float rms = samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / samples.size()));
    levels.peakDb = 20.0f * std::log10(peak);
    levels.rmsDb = 20.0f * std::log10(rms);
    return levels;
}

}  // namespace platform
