/*
 * Keeps a source's playback state and mirrors it to one backend voice, which lives from OnCreated
 * to OnDestroyed. Setters store the value first and send it only if the voice exists. The position
 * is counted here, frame by frame, and not asked of the backend, so the state holds with a silent
 * backend too.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/clip_library.h"
#include "platform/field_reader.h"
#include "platform/time.h"

namespace platform {

void AudioSource::SetVolume(float volume) {
    const float clamped = std::clamp(volume, 0.0f, 1.0f);
    if (clamped == volume_) {
        return;
    }
    volume_ = clamped;
    RefreshGain();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (hasVoice_) {
        AudioOutput::Backend().SetLoop(voice_, loop);
    }
}

void AudioSource::SetOutputGroup(OutputGroup group) {
    group_ = group;
    RefreshGain();
}

void AudioSource::MakeSpatial(const SpatialSettings& settings) {
    spatial_ = true;
    spatialSettings_ = settings;
    // Without a voice the settings are only stored; OnCreated calls this again to send them.
    if (hasVoice_) {
        AudioOutput::Backend().SetSpatial(voice_, spatialSettings_);
        AudioOutput::Backend().SetPosition(voice_, transform().position());
    }
}

float AudioSource::Gain() const {
    return AudioOutput::EffectiveGain(group_, volume_);
}

void AudioSource::RefreshGain() {
    if (hasVoice_) {
        AudioOutput::Backend().SetGain(voice_, Gain());
    }
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || clip_ == nullptr || !hasVoice_) {
        return;
    }
    // Playing again restarts from the beginning, and clears a pause as well.
    playing_ = true;
    paused_ = false;
    position_ = 0.0f;
    AudioOutput::Backend().Start(voice_, *clip_, loop_, Gain());
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0.0f;
    if (hasVoice_) {
        AudioOutput::Backend().Stop(voice_);
    }
}

void AudioSource::Pause() {
    if (paused_ || !hasVoice_) {
        return;
    }
    paused_ = true;
    AudioOutput::Backend().Pause(voice_);
}

void AudioSource::UnPause() {
    if (!paused_ || !hasVoice_) {
        return;
    }
    paused_ = false;
    AudioOutput::Backend().Resume(voice_);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!isActiveAndEnabled() || !hasVoice_) {
        return;
    }
    AudioOutput::Backend().PlayOneShot(voice_, clip, Gain() * std::clamp(volumeScale, 0.0f, 1.0f));
}

void AudioSource::ReadFields(FieldReader& fields) {
    if (fields.Has("clip")) {
        std::string name;
        fields.Read("clip", name);
        clip_ = ClipLibrary::Instance().Find(name);
        if (clip_ == nullptr) {
            fields.Fail("clip", "no sound clip named \"" + name + "\" in " +
                                    std::string(ClipLibrary::kFolder));
        }
    }
    // Read straight into the field, not through SetVolume, so a value out of range is reported
    // instead of being clamped silently.
    fields.Read("volume", volume_);
    if (volume_ < 0.0f || volume_ > 1.0f) {
        fields.Fail("volume", "expected a volume from 0 to 1");
    }
    fields.Read("loop", loop_);
    fields.Read("playOnAwake", playOnAwake_);
    fields.ReadEnum("group", group_, {"Master", "Music", "Effects"});
    fields.Read("spatial", spatial_);
    fields.Read("referenceDistance", spatialSettings_.referenceDistance);
    fields.Read("maxDistance", spatialSettings_.maxDistance);
    fields.Read("rolloff", spatialSettings_.rolloff);
    // A reference above 0 and a rolloff of at least 0 keep the divisor in DistanceGain positive.
    if (spatialSettings_.referenceDistance <= 0.0f) {
        fields.Fail("referenceDistance", "expected a distance above 0");
    }
    if (spatialSettings_.maxDistance < spatialSettings_.referenceDistance) {
        fields.Fail("maxDistance", "expected a distance no shorter than referenceDistance");
    }
    if (spatialSettings_.rolloff < 0.0f) {
        fields.Fail("rolloff", "expected a rolloff of 0 or more");
    }
}

void AudioSource::OnCreated() {
    // The voice must exist before MakeSpatial runs, which sends nothing without one.
    voice_ = AudioOutput::Backend().CreateVoice();
    hasVoice_ = true;
    AudioOutput::Register(*this);
    if (spatial_) {
        MakeSpatial(spatialSettings_);
    }
}

void AudioSource::OnEnabled() {
    // Only the first enabling can start the clip; OnDisabled stops it, and a later enabling leaves
    // the source silent.
    if (!awoken_) {
        awoken_ = true;
        if (playOnAwake_) {
            Play();
        }
    }
}

void AudioSource::OnFrame() {
    if (!playing_ || paused_ || clip_ == nullptr) {
        return;
    }
    // Unscaled time, so a slowed or halted game clock does not stretch the clip.
    position_ += Time::unscaledDeltaTime();
    const float length = clip_->length();
    if (position_ < length) {
        return;
    }
    // The overshoot carries into the next round: at 1.9 s of a 2 s clip, a 0.3 s frame leads to
    // 0.2 s. An empty clip ends even when looping, since fmod by zero gives no number.
    if (loop_ && length > 0.0f) {
        position_ = std::fmod(position_, length);
    } else {
        playing_ = false;
        position_ = 0.0f;
    }
}

void AudioSource::OnDisabled() {
    Stop();
}

void AudioSource::OnDestroyed() {
    // Both flags are still false if OnCreated never ran, and then there is nothing to give back.
    if (registered_) {
        AudioOutput::Unregister(*this);
    }
    if (hasVoice_) {
        AudioOutput::Backend().DestroyVoice(voice_);
        hasVoice_ = false;
    }
}

}  // namespace platform
