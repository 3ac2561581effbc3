/*
 * Builds clips and numbers them from an atomic counter, so no two share an id even when made on
 * different threads.
 */
#include "platform/audio/audio_clip.h"

#include <atomic>
#include <utility>

namespace platform {

namespace {
std::atomic<uint64_t> nextClipId{1};
}

AudioClip::AudioClip(std::string name, int32_t sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      samples_(std::move(samples)),
      id_(nextClipId.fetch_add(1)) {}

float AudioClip::length() const {
    return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_);
}

}  // namespace platform
