#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioClip;

// Clips are made from small text recipes under content/audio/ (the format is described in
// content/audio/README.md): sound effects (".sfx") from layers of oscillators and noise with
// envelopes and filters, music (".music") from chords, patterns and note sequences played by
// simple instruments. The same text always gives the same samples.
enum class RecipeKind { Effect, Music };

struct RenderedRecipe {
    int32_t sampleRate = 44100;
    std::vector<float> samples;
    bool loop = false;
};

// Throws ContentError as "file:line: message" for the first mistake.
RenderedRecipe RenderRecipe(std::string_view text, std::string_view file, RecipeKind kind);

// Peak and RMS level of samples in dBFS (full scale 1.0); -inf for silence.
struct SignalLevels {
    float peakDb = 0.0f;
    float rmsDb = 0.0f;
};
SignalLevels MeasureLevels(const std::vector<float>& samples);

}  // namespace platform
