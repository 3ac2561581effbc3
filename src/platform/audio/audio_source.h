#pragma once

#include <cstddef>

#include "platform/audio/audio_backend.h"
#include "platform/component.h"

namespace platform {

class AudioClip;

// Plays one assigned clip, looping or not, and further clips once on top of it. The source
// itself is the truth about its state, whatever the backend does with it: a source is playing
// from Play until Stop, until a clip that does not loop has run out (in real time, unaffected
// by the game clock), or until it is disabled; a paused source still counts as playing, it
// holds its place and sounds again on UnPause. One-shots play to their end through a pause
// (and may start during one); Stop and disabling end them. A disabled source is silent and
// cannot play.
//
// A source is heard as if at the listener unless it is spatial: then it sounds from its
// object's place in the world and fades with the distance (see SpatialSettings).
//
// Template fields: "clip" (a clip name of the clip library), "volume" (0..1), "loop",
// "playOnAwake" (play when first enabled), "group" (Master, Music or Effects), "spatial",
// and for a spatial source "referenceDistance", "maxDistance" and "rolloff".
class AudioSource : public Component {
public:
    const AudioClip* clip() const { return clip_; }
    void SetClip(const AudioClip* clip) { clip_ = clip; }
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    OutputGroup outputGroup() const { return group_; }
    void SetOutputGroup(OutputGroup group);
    bool spatial() const { return spatial_; }
    const SpatialSettings& spatialSettings() const { return spatialSettings_; }
    // Places the source in the world from now on.
    void MakeSpatial(const SpatialSettings& settings);

    // From the start of the clip; nothing when disabled or without a clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // On top of whatever plays; nothing when disabled.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

    bool isPlaying() const { return playing_; }
    VoiceId voice() const { return voice_; }
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the clip.
    float time() const { return position_; }

    void ReadFields(FieldReader& fields) override;

    // Re-sends the gain after a group volume changed (called by AudioOutput).
    void RefreshGain();

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    friend class AudioOutput;
    float Gain() const;

    const AudioClip* clip_ = nullptr;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = false;
    OutputGroup group_ = OutputGroup::Effects;
    bool spatial_ = false;
    SpatialSettings spatialSettings_;

    VoiceId voice_ = 0;
    bool hasVoice_ = false;
    bool awoken_ = false;
    bool playing_ = false;
    bool paused_ = false;
    float position_ = 0.0f;
    size_t outputIndex_ = 0;
    bool registered_ = false;
};

}  // namespace platform
