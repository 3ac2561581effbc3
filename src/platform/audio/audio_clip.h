#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A sound as mono PCM samples in [-1, 1]. Clips are made once (from recipes, or by tests) and
// never change afterwards; backends upload them lazily and key them by id, so a clip made at
// the address of a destroyed one is never mistaken for it.
class AudioClip {
public:
    AudioClip(std::string name, int32_t sampleRate, std::vector<float> samples);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int32_t sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    float length() const;  // seconds
    uint64_t id() const { return id_; }

private:
    std::string name_;
    int32_t sampleRate_;
    std::vector<float> samples_;
    uint64_t id_;
};

}  // namespace platform
