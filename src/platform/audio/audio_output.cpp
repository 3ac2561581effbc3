/*
 * Joins the sources to one backend: gains are scaled by group and master volume, and places are
 * forwarded once per frame. Sources enter the register when created and leave it when destroyed,
 * and a volume change walks it so that existing voices follow. All state is static, and there is
 * no locking.
 */
#include "platform/audio/audio_output.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/game_object.h"

namespace platform {

namespace {
StateOnlyAudioBackend& StateOnly() {
    static StateOnlyAudioBackend backend;
    return backend;
}
}  // namespace

void AudioOutput::SetBackend(IAudioBackend* backend) {
    backend_ = backend;
}

IAudioBackend& AudioOutput::Backend() {
    return backend_ != nullptr ? *backend_ : StateOnly();
}

float AudioOutput::GroupVolume(OutputGroup group) {
    return groupVolumes_[static_cast<size_t>(group)];
}

void AudioOutput::SetGroupVolume(OutputGroup group, float volume) {
    groupVolumes_[static_cast<size_t>(group)] = std::clamp(volume, 0.0f, 1.0f);
    for (AudioSource* source : sources_) {
        source->RefreshGain();
    }
}

float AudioOutput::EffectiveGain(OutputGroup group, float volume) {
    const float master = groupVolumes_[static_cast<size_t>(OutputGroup::Master)];
    // Master's own volume is already the last factor: at master 0.5 a source at 0.8 gets 0.4, not
    // 0.2.
    if (group == OutputGroup::Master) {
        return volume * master;
    }
    return volume * GroupVolume(group) * master;
}

// Full gain up to the reference distance, then an inverse falloff that stops at maxDistance. With
// reference 2, rolloff 1 and distance 6 the gain is 2 / (2 + 4), a third.
float DistanceGain(const SpatialSettings& settings, float distance) {
    const float reference = std::max(settings.referenceDistance, 0.0f);
    // std::clamp needs its upper bound no lower than the other, so the reference wins over a
    // shorter maxDistance.
    const float clamped =
        std::clamp(distance, reference, std::max(settings.maxDistance, reference));
    const float denominator = reference + settings.rolloff * (clamped - reference);
    return denominator > 0.0f ? reference / denominator : 1.0f;
}

void AudioOutput::SetListener(AudioListener* listener) {
    listener_ = listener;
}

void AudioOutput::Update(float unscaledStep) {
    IAudioBackend& backend = Backend();
    if (const AudioListener* listener = listener_) {
        const Transform& ears = listener->transform();
        backend.SetListener(ears.position(), ears.forward(), ears.up());
    }
    for (const AudioSource* source : sources_) {
        if (source->spatial_ && source->hasVoice_ && source->isActiveAndEnabled()) {
            backend.SetPosition(source->voice_, source->transform().position());
        }
    }
    backend.Update(unscaledStep);
}

void AudioOutput::Register(AudioSource& source) {
    source.outputIndex_ = sources_.size();
    source.registered_ = true;
    sources_.push_back(&source);
}

// The last source moves into the freed slot and learns its new index, so removal takes constant
// time but does not keep the order.
void AudioOutput::Unregister(AudioSource& source) {
    const size_t index = source.outputIndex_;
    AudioSource* last = sources_.back();
    sources_[index] = last;
    last->outputIndex_ = index;
    sources_.pop_back();
    source.registered_ = false;
}

}  // namespace platform
