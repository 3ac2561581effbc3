/*
 * Routes a component's own requests through its owner to the scene, which does the actual
 * switching and routine work.
 */
#include "platform/component.h"

#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace platform {

Transform& Component::transform() const {
    return owner_->transform();
}

Scene& Component::scene() const {
    return owner_->scene();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Until creation only the flag is stored. Afterwards enabling alone is not enough to go live:
    // under an inactive parent this passes false.
    if (owner_ != nullptr && created_) {
        owner_->scene().SetLive(*this, enabled_ && owner_->activeInHierarchy() && !destroyed_);
    }
}

void Component::ReadFields(FieldReader& /*fields*/) {}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!live_) {
        return {};  // a disabled component's routines would be stopped at once anyway
    }
    return owner_->scene().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle && owner_ != nullptr) {
        owner_->scene().StopRoutine(handle);
    }
    // Cleared even without an owner, so the caller never keeps a stale handle.
    handle = {};
}

void Component::StopAllRoutines() {
    if (owner_ != nullptr) {
        owner_->scene().StopRoutinesOf(*this);
    }
}

}  // namespace platform
