#pragma once

#include <array>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace platform {

class AudioListener;
class AudioSource;

// The sound output the sources play through: the chosen backend, the group volumes, the
// register of live sources (so a volume change reaches every voice) and the listener. The
// state-only backend serves until the application installs another.
class AudioOutput {
public:
    // nullptr restores the state-only backend. Set before any source exists, or after every
    // source is gone: voices are not moved between backends.
    static void SetBackend(IAudioBackend* backend);
    static IAudioBackend& Backend();

    static float GroupVolume(OutputGroup group);
    static void SetGroupVolume(OutputGroup group, float volume);  // clamped to 0..1
    // The source's volume times its group's and the master volume.
    static float EffectiveGain(OutputGroup group, float volume);

    // The ears of the mix, or nullptr to leave them where they last were.
    static void SetListener(AudioListener* listener);
    static const AudioListener* listener() { return listener_; }

    // Once per frame, after the engine's frame: the listener's and the positional sources'
    // places go to the backend, then the backend's own update.
    static void Update(float unscaledStep);

    static size_t sourceCount() { return sources_.size(); }

private:
    friend class AudioSource;
    static void Register(AudioSource& source);
    static void Unregister(AudioSource& source);

    static inline IAudioBackend* backend_ = nullptr;
    static inline AudioListener* listener_ = nullptr;
    static inline std::array<float, kOutputGroupCount> groupVolumes_{1.0f, 1.0f, 1.0f};
    static inline std::vector<AudioSource*> sources_;
};

}  // namespace platform
