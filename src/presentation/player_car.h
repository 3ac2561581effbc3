#pragma once

#include "platform/ref.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

// Where the camera and the fog sprite find the player's car of the current run. A stand-in
// object can be set directly for scenes without a car (the road preview, tests).
class PlayerCar {
public:
    static platform::Transform* Find();
    static void SetStandIn(platform::GameObject* car);
};

}  // namespace game
