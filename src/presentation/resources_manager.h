#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "game_types/train_type.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace platform {
class ContentLoader;
class FieldReader;
class GameObject;
struct Sprite;
class TemplateAsset;
}  // namespace platform

namespace game {

// The colours offered for one car; entry 0 is the car's signature colour and the fallback.
struct ColorPalette {
    std::vector<glm::vec4> color;
};

// The registry of sprites, colours, palettes and templates that code elsewhere needs at run
// time. It references the assets; it neither creates nor frees them.
class ResourcesManager : public platform::Component {
public:
    static inline platform::Ref<ResourcesManager> Instance;

    // ---- trains ----
    const platform::TemplateAsset* TrainAudioSource = nullptr;
    std::vector<const platform::TemplateAsset*> PassengerTrains;  // paired by index with
    std::vector<const platform::TemplateAsset*> PassengerWagons;  // their wagons
    std::vector<const platform::TemplateAsset*> CargoTrains;
    std::vector<const platform::TemplateAsset*> CargoWagons;

    // A locomotive with its wagons behind it along local +x, in the scene's root; none for a
    // type other than the two.
    // Its parts come from the scene's object pool: give it back with DespawnTrain.
    platform::GameObject* SpawnRandomTrain(int32_t wagons, TrainType trainType);
    // Parks the locomotive, its wagons and its sound in the pool, each under its own template.
    void DespawnTrain(platform::GameObject& train);
    // Tops the pool up to this many whole trains of every kind, at their longest; draws nothing.
    void WarmTrains(int32_t trains);
    static constexpr int32_t kMostWagons = 7;
    // Trains that may be on the tracks at once without building one in play.
    static constexpr int32_t kWarmTrains = 2;
    const platform::TemplateAsset* GetRandomPassengerTrain() const;
    const platform::TemplateAsset* GetRandomCargoTrains() const;
    const platform::TemplateAsset* GetRandomPassengerWagon() const;
    const platform::TemplateAsset* GetRandomCargoWagons() const;
    void ReadTrainFields(platform::FieldReader& fields);
    // ---- end of trains ----

    const platform::TemplateAsset* achievement = nullptr;   // the achievement tile
    std::vector<const platform::Sprite*> achievementIcons;  // indexed by AchievementType
    const platform::Sprite* StarOn = nullptr;
    const platform::Sprite* StarOff = nullptr;
    std::vector<ColorPalette> CarColorPalettes;  // indexed by car number
    glm::vec4 LockedAchievementColor1{1.0f};
    glm::vec4 LockedAchievementColor2{1.0f};
    glm::vec4 DistanceAchievementColor1{1.0f};
    glm::vec4 DistanceAchievementColor2{1.0f};
    glm::vec4 ScoreAchievementColor1{1.0f};
    glm::vec4 ScoreAchievementColor2{1.0f};
    glm::vec4 TimeAchievementColor1{1.0f};
    glm::vec4 TimeAchievementColor2{1.0f};
    glm::vec4 StarOnColor{1.0f};
    glm::vec4 StarOffColor{1.0f};
    // Indexed by car number; users clamp the number to the last entry.
    std::vector<const platform::Sprite*> LockedCar;
    std::vector<const platform::Sprite*> UnlockedCar;
    std::vector<const platform::Sprite*> CarMask;

    // The car menu's pictures ("cars/car_0_unlocked", "cars/car_0_mask", "cars/car_0_locked",
    // ...) are drawn from their recipes into an atlas of their own, once; a registry naming
    // them loads them before it looks them up. Throws ContentError.
    static constexpr const char* kCarPictureList = "icons/cars/cars.json";
    static void LoadCarPictures(const platform::ContentLoader& loader);

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnCreated() override { Instance = this; }
    void OnStart() override { WarmTrains(kWarmTrains); }

private:
    std::vector<platform::Ref<platform::GameObject>> trainParts_;
};

}  // namespace game
