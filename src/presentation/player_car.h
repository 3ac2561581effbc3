#pragma once

#include <cstdint>
#include <optional>

#include "platform/ref.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

// Where the camera and the fog sprite find the player's car of the current run. A stand-in
// object can be set directly for scenes without a car (the road preview, tests).
// Declared here, where the camera and the fog read it; defined in traffic/player_car.cpp, the
// floor that knows the player's controller, so nothing here includes from above.
class PlayerCar {
public:
    static platform::Transform* Find();
    static void SetStandIn(platform::GameObject* car);

    // The colour after the selected car's current one in its palette, the first after the
    // last; none without a palette. Choosing it is the caller's (the Y key's) business.
    static std::optional<int32_t> NextColorNumber();
};

}  // namespace game
