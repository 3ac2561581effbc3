#include "presentation/player_car.h"

#include "platform/game_object.h"
#include "traffic/player_controller.h"

namespace game {

namespace {
platform::Ref<platform::GameObject> standIn;
}

platform::Transform* PlayerCar::Find() {
    if (platform::GameObject* car = standIn.Get()) {
        return &car->transform();
    }
    // The instance outlives its car's run: a car handed back or switched off is not followed.
    PlayerController* player = PlayerController::Instance.Get();
    if (player == nullptr || !player->isActiveAndEnabled()) {
        return nullptr;
    }
    return &player->transform();
}

void PlayerCar::SetStandIn(platform::GameObject* car) {
    standIn = car;
}

}  // namespace game
