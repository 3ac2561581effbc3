/*
 * Builds trains out of pooled template instances, takes them apart again and stocks the pool
 * before play. A spawn draws a locomotive, hangs the wagons on it as child transforms and puts one
 * sound on the last wagon. A despawn walks that same hierarchy and recognises the pieces by
 * looking up their source template in the registry's lists. The lists therefore have to be read
 * before the pool is stocked or a train is spawned, and have to keep the templates of trains still
 * in play.
 */
#include <algorithm>
#include <cstddef>

#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/object_pool.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/template_node.h"
#include "platform/transform.h"
#include "presentation/resources_manager.h"

namespace game {

namespace {

// The index relies on Range leaving out its upper bound. An empty list gives null, which
// SpawnRandomTrain takes as no locomotive or no wagon.
const platform::TemplateAsset* Pick(const std::vector<const platform::TemplateAsset*>& list) {
    if (list.empty()) {
        return nullptr;
    }
    return list[static_cast<size_t>(platform::Random::Range(0, static_cast<int32_t>(list.size())))];
}

// An index past the end gives null instead of a bad read: with a single passenger pair registered,
// drawing kind 1 yields no train.
const platform::TemplateAsset* At(const std::vector<const platform::TemplateAsset*>& list,
                                  int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)]
                                                                  : nullptr;
}

// A reused instance keeps the scale it wore under the crossing; a new train is built at the
// scale its template gives.
glm::vec3 AuthoredScale(const platform::TemplateNode& node) {
    // The outermost scale wins. The search goes into the nested template only while a level gives
    // no scale of its own, and 1 is used when none does.
    if (node.scale) {
        return *node.scale;
    }
    return node.nested != nullptr ? AuthoredScale(node.nested->root()) : glm::vec3(1.0f);
}

// A node also receives the children of the template nested in it, level by level: two children of
// its own around a nested root with three count as five.
size_t OwnChildren(const platform::TemplateNode& node) {
    return node.children.size() + (node.nested != nullptr ? OwnChildren(node.nested->root()) : 0);
}

platform::GameObject& TakeOut(platform::ObjectPool& pool, const platform::TemplateAsset& asset) {
    platform::GameObject& instance = pool.Spawn(asset);
    instance.transform().SetLocalScale(AuthoredScale(asset.root()));
    return instance;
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

// With three wagons they sit at local x 2, 4 and 6 and the sound hangs on the third. A count of
// zero or less gives a bare locomotive without sound.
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
    // Decided before the pool is touched, so a failed draw leaves nothing to give back.
    if (locomotive == nullptr) {
        return nullptr;
    }
    platform::ObjectPool& pool = world.pool();
    platform::GameObject& train = TakeOut(pool, *locomotive);
    for (int32_t i = 1; i <= wagons; ++i) {
        const platform::TemplateAsset* wagon =
            trainType == TrainType::cargo ? GetRandomCargoWagons() : passengerWagon;
        // A missing wagon keeps its place: those behind it are not moved up. If the last place is
        // the missing one, the train carries no sound.
        if (wagon == nullptr) {
            continue;
        }
        platform::GameObject& car = TakeOut(pool, *wagon);
        car.transform().SetParent(&train.transform(), true);
        // Set after the parent, because the offset is meant in the locomotive's space.
        car.transform().SetLocalPosition({2.0f * static_cast<float>(i), 0.0f, 0.0f});
        if (i == wagons && TrainAudioSource != nullptr) {
            platform::GameObject& sound = TakeOut(pool, *TrainAudioSource);
            sound.transform().SetParent(&car.transform(), true);
            sound.transform().SetLocalPosition(glm::vec3(0.0f));
        }
    }
    return &train;
}

namespace {

bool Contains(const std::vector<const platform::TemplateAsset*>& list,
              const platform::TemplateAsset* asset) {
    return asset != nullptr && std::find(list.begin(), list.end(), asset) != list.end();
}

}  // namespace

void ResourcesManager::DespawnTrain(platform::GameObject& train) {
    platform::ObjectPool& pool = scene().pool();
    // The locomotive's and wagons' own parts stay with them; only what SpawnRandomTrain put
    // together is taken apart. Parking changes the child lists, so collect first.
    trainParts_.clear();
    for (platform::Transform* child : train.transform().children()) {
        platform::GameObject& car = child->gameObject();
        // The template tells a hung wagon from a part the locomotive was built with, so wagons of
        // both kinds are looked for whatever the train's type.
        if (!Contains(PassengerWagons, car.sourceTemplate()) &&
            !Contains(CargoWagons, car.sourceTemplate())) {
            continue;
        }
        for (platform::Transform* part : car.transform().children()) {
            if (TrainAudioSource != nullptr &&
                part->gameObject().sourceTemplate() == TrainAudioSource) {
                // Listed ahead of its wagon, so the sound has left the wagon by the time the wagon
                // itself is parked. Otherwise it would go into the pool as part of that wagon.
                trainParts_.emplace_back(part->gameObject());
            }
        }
        trainParts_.emplace_back(car);
    }
    for (const platform::Ref<platform::GameObject>& part : trainParts_) {
        if (platform::GameObject* object = part.Get()) {
            pool.Despawn(*object);
        }
    }
    trainParts_.clear();
    // The locomotive goes last, once its wagons have been handed back.
    pool.Despawn(train);
}

void ResourcesManager::WarmTrains(int32_t trains) {
    // Sixteen entries. The longest train needs eight, seven wagons and one sound, so collecting
    // its parts does not make the vector grow.
    trainParts_.reserve(static_cast<size_t>(2 * kMostWagons + 2));
    platform::ObjectPool& pool = scene().pool();
    // Each with room for what a train hangs on it: the wagons on a locomotive, the sound on
    // the last wagon.
    const auto topUp = [&pool](const platform::TemplateAsset* asset, int32_t count,
                               size_t extraChildren) {
        if (asset != nullptr) {
            const platform::ObjectPool::Room room{OwnChildren(asset->root()) + extraChildren, 0};
            // Only the shortfall is asked for: with two wanted and one spare, one more.
            pool.Prewarm(*asset, count - pool.SpareCount(*asset), room);
        }
    };
    const auto wagons = static_cast<size_t>(kMostWagons);
    for (const platform::TemplateAsset* asset : PassengerTrains) {
        // Room for seven more children: a locomotive with four of its own is given room for
        // eleven.
        topUp(asset, trains, wagons);
    }
    for (const platform::TemplateAsset* asset : CargoTrains) {
        topUp(asset, trains, wagons);
    }
    // A cargo train may draw the same wagon every time.
    for (const platform::TemplateAsset* asset : PassengerWagons) {
        // Two trains of seven wagons ask for 14 of each passenger wagon, since both trains may be
        // of the same kind.
        topUp(asset, trains * kMostWagons, 1);
    }
    for (const platform::TemplateAsset* asset : CargoWagons) {
        topUp(asset, trains * kMostWagons, 1);
    }
    // One per train, as only the last wagon carries it, and nothing is hung on it.
    topUp(TrainAudioSource, trains, 0);
}

void ResourcesManager::ReadTrainFields(platform::FieldReader& fields) {
    fields.Read("TrainAudioSource", TrainAudioSource);
    // PassengerTrains and PassengerWagons must list their pairs in the same order, because
    // SpawnRandomTrain uses one drawn number for both.
    fields.Read("PassengerTrains", PassengerTrains);
    fields.Read("CargoTrains", CargoTrains);
    fields.Read("PassengerWagons", PassengerWagons);
    fields.Read("CargoWagons", CargoWagons);
}

}  // namespace game
