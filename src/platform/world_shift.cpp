#include "platform/world_shift.h"

#include <vector>

namespace platform {

namespace {

constexpr size_t kExpectedListeners = 256;

struct Listeners {
    Listeners() { slots.reserve(kExpectedListeners); }
    // Null marks a listener that left during a shift; the hole is closed once the shift ends,
    // so the walk in progress never skips anyone.
    std::vector<WorldShiftListener*> slots;
    int32_t applying = 0;
    bool holes = false;
};

Listeners& State() {
    static Listeners state;
    return state;
}

}  // namespace

WorldShiftListener::~WorldShiftListener() {
    WorldShift::Unregister(*this);
}

void WorldShift::Register(WorldShiftListener& listener) {
    if (listener.worldShiftSlot_ >= 0) {
        return;
    }
    Listeners& state = State();
    listener.worldShiftSlot_ = static_cast<int32_t>(state.slots.size());
    state.slots.push_back(&listener);
}

void WorldShift::Unregister(WorldShiftListener& listener) {
    const int32_t slot = listener.worldShiftSlot_;
    if (slot < 0) {
        return;
    }
    listener.worldShiftSlot_ = -1;
    Listeners& state = State();
    const auto index = static_cast<size_t>(slot);
    if (state.applying > 0) {
        state.slots[index] = nullptr;
        state.holes = true;
        return;
    }
    WorldShiftListener* last = state.slots.back();
    state.slots.pop_back();
    if (last != &listener) {
        state.slots[index] = last;
        last->worldShiftSlot_ = slot;
    }
}

void WorldShift::Apply(const glm::vec3& delta) {
    Listeners& state = State();
    ++state.applying;
    const size_t count = state.slots.size();
    for (size_t i = 0; i < count; ++i) {
        if (WorldShiftListener* listener = state.slots[i]) {
            listener->OnWorldShift(delta);
        }
    }
    if (--state.applying > 0 || !state.holes) {
        return;
    }
    // Close the holes in one pass, keeping the order of those that stay.
    size_t kept = 0;
    for (WorldShiftListener* listener : state.slots) {
        if (listener != nullptr) {
            listener->worldShiftSlot_ = static_cast<int32_t>(kept);
            state.slots[kept++] = listener;
        }
    }
    state.slots.resize(kept);
    state.holes = false;
}

int32_t WorldShift::ListenerCount() {
    int32_t count = 0;
    for (const WorldShiftListener* listener : State().slots) {
        count += listener != nullptr ? 1 : 0;
    }
    return count;
}

}  // namespace platform
