#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

namespace platform {

class AudioClip;

// Where a source's sound goes; each group has its own volume under the master volume.
enum class OutputGroup : int32_t { Master = 0, Music = 1, Effects = 2 };
inline constexpr int32_t kOutputGroupCount = 3;
inline constexpr std::array<std::string_view, kOutputGroupCount> kOutputGroupNames = {
    "Master", "Music", "Effects"};

using VoiceId = uint32_t;

// How a source placed in the world fades with its distance from the listener, OpenAL's
// clamped inverse distance model: full gain up to the reference distance, then
// reference / (reference + rolloff * (distance - reference)), held from the maximum distance
// on. Metres.
struct SpatialSettings {
    float referenceDistance = 6.0f;
    float maxDistance = 150.0f;
    float rolloff = 1.0f;
};

// The gain the distance model gives at a distance.
float DistanceGain(const SpatialSettings& settings, float distance);

// What plays the sources' sound. A source owns one voice; the voice plays the source's clip
// and the one-shots started on top of it. Every call is a command: the source keeps the
// truth about its state (playing, paused, volume), so a backend without a device may ignore
// them all and the game behaves the same. Gains arrive already multiplied by the group and
// master volumes.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    // Plays the clip from its start, replacing whatever the voice played.
    virtual void Start(VoiceId voice, const AudioClip& clip, bool loop, float gain) = 0;
    // Stops the clip and the voice's one-shots.
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual void PlayOneShot(VoiceId voice, const AudioClip& clip, float gain) = 0;
    // A voice is heard as if at the listener until it is given spatial settings; from then on
    // (and its one-shots too) it sounds from its position, in world space.
    virtual void SetSpatial(VoiceId /*voice*/, const SpatialSettings& /*settings*/) {}
    virtual void SetPosition(VoiceId /*voice*/, const glm::vec3& /*position*/) {}
    // The ears: where they are and which way they face, in world space.
    virtual void SetListener(const glm::vec3& /*position*/, const glm::vec3& /*forward*/,
                             const glm::vec3& /*up*/) {}
    // Once per frame: hand back finished one-shots, notice a lost device.
    virtual void Update(float /*unscaledStep*/) {}
};

// Keeps nothing but the voice count: the sources hold the state. Used in tests, headless
// runs and benchmarks.
class StateOnlyAudioBackend : public IAudioBackend {
public:
    VoiceId CreateVoice() override {
        ++voices_;
        return nextVoice_++;
    }
    void DestroyVoice(VoiceId) override { --voices_; }
    void Start(VoiceId, const AudioClip&, bool, float) override {}
    void Stop(VoiceId) override {}
    void Pause(VoiceId) override {}
    void Resume(VoiceId) override {}
    void SetGain(VoiceId, float) override {}
    void SetLoop(VoiceId, bool) override {}
    void PlayOneShot(VoiceId, const AudioClip&, float) override {}
    int32_t voiceCount() const { return voices_; }

private:
    VoiceId nextVoice_ = 1;
    int32_t voices_ = 0;
};

}  // namespace platform
