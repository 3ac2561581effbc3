#include "presentation/player_car.h"

#include "platform/game_object.h"
#include "presentation/resources_manager.h"
#include "progression/account_data.h"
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

std::optional<int32_t> PlayerCar::NextColorNumber() {
    const AccountData* account = AccountData::Instance.Get();
    const ResourcesManager* resources = ResourcesManager::Instance.Get();
    if (account == nullptr || resources == nullptr) {
        return std::nullopt;
    }
    const int32_t car = account->GetSelectedCar();
    if (car < 0 || car >= static_cast<int32_t>(resources->CarColorPalettes.size())) {
        return std::nullopt;
    }
    const auto size =
        static_cast<int32_t>(resources->CarColorPalettes[static_cast<size_t>(car)].color.size());
    if (size == 0) {
        return std::nullopt;
    }
    // A stored number beyond the palette shows the first colour, so the next is the second.
    const int32_t current = account->GetSelectedColorNumber(car);
    const int32_t shown = current >= 0 && current < size ? current : 0;
    return (shown + 1) % size;
}

}  // namespace game
