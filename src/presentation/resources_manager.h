// STAND-IN: owned by progress; replaced at merge
#pragma once

#include <cstdint>
#include <vector>

#include "hazards/train_type.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace platform {
class FieldReader;
class GameObject;
class TemplateAsset;
}  // namespace platform

namespace game {

class ResourcesManager : public platform::Component {
public:
    static inline platform::Ref<ResourcesManager> Instance;

    const platform::TemplateAsset* TrainAudioSource = nullptr;
    std::vector<const platform::TemplateAsset*> PassengerTrains;
    std::vector<const platform::TemplateAsset*> CargoTrains;
    std::vector<const platform::TemplateAsset*> PassengerWagons;
    std::vector<const platform::TemplateAsset*> CargoWagons;

    // A locomotive with its wagons behind it along local +x, in the scene's root; none for a
    // type other than the two.
    platform::GameObject* SpawnRandomTrain(int32_t wagons, TrainType trainType);
    const platform::TemplateAsset* GetRandomPassengerTrain() const;
    const platform::TemplateAsset* GetRandomCargoTrains() const;
    const platform::TemplateAsset* GetRandomPassengerWagon() const;
    const platform::TemplateAsset* GetRandomCargoWagons() const;

    void ReadFields(platform::FieldReader& fields) override { ReadTrainFields(fields); }
    void ReadTrainFields(platform::FieldReader& fields);

protected:
    void OnCreated() override { Instance = this; }
};

}  // namespace game
