#include <cstddef>

#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "presentation/resources_manager.h"

namespace game {

namespace {

const platform::TemplateAsset* Pick(const std::vector<const platform::TemplateAsset*>& list) {
    if (list.empty()) {
        return nullptr;
    }
    return list[static_cast<size_t>(platform::Random::Range(0, static_cast<int32_t>(list.size())))];
}

const platform::TemplateAsset* At(const std::vector<const platform::TemplateAsset*>& list,
                                  int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)]
                                                                  : nullptr;
}

}  // namespace

const platform::TemplateAsset* ResourcesManager::GetRandomPassengerTrain() const {
    return Pick(PassengerTrains);
}

const platform::TemplateAsset* ResourcesManager::GetRandomCargoTrains() const {
    return Pick(CargoTrains);
}

const platform::TemplateAsset* ResourcesManager::GetRandomPassengerWagon() const {
    return Pick(PassengerWagons);
}

const platform::TemplateAsset* ResourcesManager::GetRandomCargoWagons() const {
    return Pick(CargoWagons);
}

platform::GameObject* ResourcesManager::SpawnRandomTrain(int32_t wagons, TrainType trainType) {
    platform::Scene& world = scene();
    const platform::TemplateAsset* locomotive = nullptr;
    const platform::TemplateAsset* passengerWagon = nullptr;
    if (trainType == TrainType::cargo) {
        locomotive = GetRandomCargoTrains();
    } else if (trainType == TrainType::passenger) {
        // Always one of the first two pairs, so a passenger train is of one kind throughout.
        const int32_t kind = platform::Random::Range(0, 2);
        locomotive = At(PassengerTrains, kind);
        passengerWagon = At(PassengerWagons, kind);
    }
    if (locomotive == nullptr) {
        return nullptr;
    }
    platform::GameObject& train = world.Instantiate(*locomotive);
    for (int32_t i = 1; i <= wagons; ++i) {
        const platform::TemplateAsset* wagon =
            trainType == TrainType::cargo ? GetRandomCargoWagons() : passengerWagon;
        if (wagon == nullptr) {
            continue;
        }
        platform::GameObject& car = world.Instantiate(*wagon);
        car.transform().SetParent(&train.transform(), true);
        car.transform().SetLocalPosition({2.0f * static_cast<float>(i), 0.0f, 0.0f});
        if (i == wagons && TrainAudioSource != nullptr) {
            platform::GameObject& sound = world.Instantiate(*TrainAudioSource);
            sound.transform().SetParent(&car.transform(), true);
            sound.transform().SetLocalPosition(glm::vec3(0.0f));
        }
    }
    return &train;
}

void ResourcesManager::ReadTrainFields(platform::FieldReader& fields) {
    fields.Read("TrainAudioSource", TrainAudioSource);
    fields.Read("PassengerTrains", PassengerTrains);
    fields.Read("CargoTrains", CargoTrains);
    fields.Read("PassengerWagons", PassengerWagons);
    fields.Read("CargoWagons", CargoWagons);
}

}  // namespace game
