#include "presentation/player_car.h"

#include "platform/game_object.h"

namespace game {

namespace {
platform::Ref<platform::GameObject> standIn;
}

platform::Transform* PlayerCar::Find() {
    if (platform::GameObject* car = standIn.Get()) {
        return &car->transform();
    }
    return nullptr;  // PlayerController::Instance, the car of the current run, is found here
}

void PlayerCar::SetStandIn(platform::GameObject* car) {
    standIn = car;
}

}  // namespace game
