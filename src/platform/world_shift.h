#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace platform {

// Something that must move when the world is moved back towards the origin: the camera, fog,
// effects, cars, trains. Register on enable, unregister on disable.
class WorldShiftListener {
public:
    virtual void OnWorldShift(const glm::vec3& delta) = 0;

protected:
    WorldShiftListener() = default;
    // A copy is a listener of its own and starts unregistered.
    WorldShiftListener(const WorldShiftListener&) {}
    WorldShiftListener& operator=(const WorldShiftListener&) { return *this; }
    // One destroyed while still registered leaves no dangling entry behind.
    ~WorldShiftListener();

private:
    friend class WorldShift;
    int32_t worldShiftSlot_ = -1;  // index in the listener list; -1 while unregistered
};

// The one registration through which everything that moves with the world is moved. Register
// and Unregister cost O(1) through the slot stored on the listener; registering twice or
// unregistering an unregistered listener does nothing. During Apply a listener registered by
// another listener is not moved by that shift, and one unregistered is not called after it.
class WorldShift {
public:
    static void Register(WorldShiftListener& listener);
    static void Unregister(WorldShiftListener& listener);
    // Calls every registered listener once with delta, in the order they registered (as long
    // as none unregistered in between).
    static void Apply(const glm::vec3& delta);

    static int32_t ListenerCount();
    static bool IsRegistered(const WorldShiftListener& listener) {
        return listener.worldShiftSlot_ >= 0;
    }
};

}  // namespace platform
