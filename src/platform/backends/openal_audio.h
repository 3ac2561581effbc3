#pragma once

#include <platform_backend_gate.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace platform {

// Sound through OpenAL Soft. Each voice is one AL source; one-shots borrow sources from a
// small pool and go back to it when they end, placed where their voice is. Spatial voices fade
// by OpenAL's clamped inverse distance model; the others sit at the listener. The backend
// keeps what every voice should be doing, so when the device goes away (or there never was
// one) the game runs silent and a device that comes back gets the same sounds again (the clips
// start over).
class OpenAlAudio : public IAudioBackend {
public:
    // The system's default device. Without one it logs a single line and stays silent; a
    // device lost while playing is looked for again every few seconds.
    static std::unique_ptr<OpenAlAudio> OpenDevice();
    // A device that plays nothing until asked to render (ALC_SOFT_loopback), mono, 16-bit
    // samples at the given rate. Null when the library lacks loopback rendering.
    static std::unique_ptr<OpenAlAudio> OpenLoopback(int32_t sampleRate = 44100);

    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    bool hasDevice() const;
    bool loopback() const { return loopback_; }
    int32_t sampleRate() const { return sampleRate_; }
    // Loopback only: the next frames of the mix (silence without a device).
    void Render(int16_t* out, int32_t frames);
    // Drops the device as if it had been unplugged; the next Update opens a new one.
    void SimulateDeviceLoss();

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void Start(VoiceId voice, const AudioClip& clip, bool loop, float gain) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void PlayOneShot(VoiceId voice, const AudioClip& clip, float gain) override;
    void SetSpatial(VoiceId voice, const SpatialSettings& settings) override;
    void SetPosition(VoiceId voice, const glm::vec3& position) override;
    void SetListener(const glm::vec3& position, const glm::vec3& forward,
                     const glm::vec3& up) override;
    void Update(float unscaledStep) override;

    static constexpr int32_t kOneShotSources = 16;
    static constexpr float kRetrySeconds = 3.0f;

private:
    struct Device;
    OpenAlAudio(bool loopback, int32_t sampleRate);
    bool Open();
    void Close();
    void RestoreVoices();

    struct Voice {
        bool used = false;
        uint32_t source = 0;  // AL source name, 0 without a device
        const AudioClip* clip = nullptr;
        bool loop = false;
        bool playing = false;
        bool paused = false;
        float gain = 1.0f;
        bool spatial = false;
        SpatialSettings settings;
        glm::vec3 position{0.0f};
    };
    struct OneShot {
        uint32_t source = 0;
        VoiceId owner = 0;
        bool busy = false;
    };

    uint32_t BufferFor(const AudioClip& clip);
    Voice* Find(VoiceId voice);
    // Where an AL source sounds from: its voice's place, or the listener's.
    static void Place(uint32_t source, const Voice& voice);
    void PlaceListener() const;

    std::unique_ptr<Device> device_;
    bool loopback_;
    int32_t sampleRate_;
    std::vector<Voice> voices_;  // index = VoiceId - 1
    std::vector<VoiceId> freeVoices_;
    std::vector<OneShot> oneShots_;
    glm::vec3 listenerPosition_{0.0f};
    glm::vec3 listenerForward_{0.0f, 0.0f, 1.0f};
    glm::vec3 listenerUp_{0.0f, 1.0f, 0.0f};
    float retryTimer_ = 0.0f;
    bool everOpened_ = false;
};

}  // namespace platform
