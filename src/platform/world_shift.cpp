// STAND-IN: owned by content; replaced at merge
#include "platform/world_shift.h"

namespace platform {

void WorldShift::Register(WorldShiftListener& listener) {
    if (listener.worldShiftIndex_ != static_cast<size_t>(-1)) {
        return;
    }
    listener.worldShiftIndex_ = listeners_.size();
    listeners_.push_back(&listener);
}

void WorldShift::Unregister(WorldShiftListener& listener) {
    const size_t index = listener.worldShiftIndex_;
    if (index == static_cast<size_t>(-1)) {
        return;
    }
    listeners_[index] = listeners_.back();
    listeners_[index]->worldShiftIndex_ = index;
    listeners_.pop_back();
    listener.worldShiftIndex_ = static_cast<size_t>(-1);
}

void WorldShift::Apply(const glm::vec3& delta) {
    // By index, so listeners may register or unregister while the shift runs.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        listeners_[i]->OnWorldShift(delta);
    }
}

}  // namespace platform
