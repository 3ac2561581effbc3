#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/sound_recipe_parser.h"

// The signal work behind sound recipes: oscillators, envelopes, filters, mixing and levels.
namespace platform::recipe {

// Two one-pole low-pass stages and a one-pole high-pass. With circular set, the buffer is
// taken as one period of an endless signal: a first pass settles the filters, so the
// filtered sound joins its own start without a step.
void ApplyFilters(const Tone& tone, int32_t rate, std::vector<float>& buffer, bool circular);

// The samples of one sound of the tone: duration seconds until the release starts, then the
// release.
size_t ToneSamples(const Tone& tone, float duration, int32_t rate, bool flat);

// One sound of the tone, or its first `most` samples. A flat tone has no envelope at all (a
// layer that is one period of a loop).
std::vector<float> RenderTone(const Tone& tone, float frequency, float duration, int32_t rate,
                              uint32_t seed, bool flat, size_t fixedLength = 0,
                              size_t most = SIZE_MAX);

void MixInto(std::vector<float>& target, const std::vector<float>& sound, size_t offset, bool wrap,
             float gain = 1.0f);

// Pulse waves of uneven width and one-sided envelopes leave a constant offset that only eats
// headroom. A loop loses its mean (which keeps it joining itself); anything else goes through
// a high-pass far below hearing.
void RemoveOffset(std::vector<float>& samples, int32_t rate, bool loop);

void Normalise(std::vector<float>& samples, float peakDb);

// A small room: four damped feedback combs and two all-passes. A looping tune is run twice so
// the reverberation of its end sounds over its start, as it will when it loops.
void ApplyReverb(std::vector<float>& samples, int32_t rate, float mix, bool circular);

}  // namespace platform::recipe
