/*
 * Moves objects along the tracks of one animation state at a time. ReadFields fetches the set from
 * AnimationLibrary, Play picks a state and looks up each track's object once, and OnFrame advances
 * the clock. Both Play and OnFrame go through Apply, which samples every track at the current time
 * and stops the run at the end. The targets and the state's tracks share their indexes, so the two
 * must change together.
 */
#include "platform/animation/animation_player.h"

#include <algorithm>
#include <string>

#include "platform/animation/animation_set.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/time.h"

namespace platform {

void AnimationPlayer::Play(std::string_view stateName, int32_t layer, float normalizedTime) {
    if (layer != 0 || animations == nullptr) {
        return;
    }
    const AnimationState* state = animations->Find(stateName);
    if (state == nullptr) {
        return;
    }
    state_ = state;
    // Turns the fraction into seconds: 0.5 of a 2 second state starts at 1 second. Values outside
    // 0..1 are clamped.
    time_ = std::clamp(normalizedTime, 0.0f, 1.0f) * state->length;
    targets_.clear();
    for (const AnimationTrack& track : state->tracks) {
        Transform* target = track.path.empty() ? &transform() : transform().Find(track.path);
        // A path that finds nothing still adds an empty entry, since skipping it would shift every
        // later target onto the wrong track.
        targets_.emplace_back(target != nullptr ? &target->gameObject() : nullptr);
    }
    // Set before Apply, which clears it again when the start is already the end, as with
    // normalizedTime 1.
    running_ = true;
    Apply();
}

float AnimationPlayer::normalizedTime() const {
    // The divisor is above 0 because AnimationSet::Parse refuses any other length.
    return state_ != nullptr ? std::min(time_ / state_->length, 1.0f) : 0.0f;
}

void AnimationPlayer::ReadFields(FieldReader& fields) {
    if (fields.Has("animations")) {
        std::string id;
        fields.Read("animations", id);
        try {
            animations = &AnimationLibrary::Instance().Load(id);
            // Room for the longest state's targets now, so playing one in play allocates nothing.
            size_t mostTracks = 0;
            for (const AnimationState& state : animations->states()) {
                mostTracks = std::max(mostTracks, state.tracks.size());
            }
            targets_.reserve(mostTracks);
        } catch (const ContentError& error) {
            fields.Fail("animations", error.what());
        }
    }
}

void AnimationPlayer::OnFrame() {
    if (!running_ || state_ == nullptr) {
        return;
    }
    time_ = std::min(time_ + Time::deltaTime(), state_->length);
    Apply();
}

void AnimationPlayer::Apply() {
    for (size_t i = 0; i < state_->tracks.size(); ++i) {
        GameObject* target = targets_[i].Get();
        if (target == nullptr) {
            continue;
        }
        const AnimationTrack& track = state_->tracks[i];
        const glm::vec3 value = track.Sample(time_);
        if (track.property == AnimationTrack::Property::LocalRotation) {
            target->transform().SetLocalEulerAngles(value);
        } else {
            target->transform().SetLocalPosition(value);
        }
    }
    // OnFrame caps the time at the length, so the last frame samples the exact end pose before the
    // run stops.
    if (time_ >= state_->length) {
        running_ = false;  // the end pose holds
    }
}

}  // namespace platform
