/*
 * Hands out template instances and takes them back for reuse, creating one only when no spare is
 * left. Spares sit two levels below an inactive root, under a parking object for their template,
 * and that place in the hierarchy is what marks an instance as parked. Despawn and Prewarm fill a
 * template's list of spares and Spawn empties it from the back. The lists hold refs that may have
 * died, so users of a ref check it first.
 */
#include "platform/object_pool.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/template_library.h"

namespace platform {

ObjectPool::ObjectPool(Scene& scene) : scene_(scene) {
    scratch_.reserve(256);
}

GameObject& ObjectPool::root() {
    // The root is made on first use, and again if it has been destroyed.
    if (GameObject* existing = root_.Get()) {
        return *existing;
    }
    GameObject& created = scene_.CreateObject("Pool");
    created.SetActive(false);
    root_ = created;
    return created;
}

ObjectPool::Parking& ObjectPool::ParkingFor(const TemplateAsset& asset) {
    Parking& parking = spares_[&asset];
    // True for a template seen for the first time and also when its parking object was destroyed;
    // the list of spares is kept either way.
    if (parking.object.Get() == nullptr) {
        parking.object = scene_.CreateObject("Pool: " + asset.id(), &root().transform());
    }
    return parking;
}

GameObject& ObjectPool::Spawn(const TemplateAsset& asset, const glm::vec3& position,
                              const glm::quat& rotation) {
    auto& spares = ParkingFor(asset).spares;
    while (!spares.empty()) {
        GameObject* instance = spares.back().Get();
        spares.pop_back();
        if (instance == nullptr || instance->pendingDestroy_) {
            continue;  // destroyed while parked, or about to be at the end of this frame
        }
        // Parked instances may still be active themselves (pre-warmed under the inactive
        // root): switch them off first so the enabling hooks see the new pose.
        instance->SetActive(false);
        // Leave the inactive root before switching on, or the instance would stay inactive in the
        // hierarchy and still count as parked.
        instance->transform().SetParent(nullptr, false);
        instance->transform().SetPositionAndRotation(position, rotation);
        instance->SetActive(true);
        return *instance;
    }
    return scene_.Instantiate(asset, position, rotation);
}

void ObjectPool::Despawn(GameObject& instance) {
    if (instance.destroyed() || IsParked(instance)) {
        return;  // parking it twice would hand it out twice
    }
    const TemplateAsset* asset = instance.sourceTemplate();
    if (asset == nullptr) {
        scene_.Destroy(instance);
        return;
    }
    instance.SetActive(false);
    if (instance.destroyed()) {
        return;  // a disabling hook destroyed it
    }
    Parking& parking = ParkingFor(*asset);
    instance.transform().SetParent(&parking.object->transform(), false);
    parking.spares.emplace_back(instance);
}

bool ObjectPool::IsParked(const GameObject& instance) const {
    const GameObject* pool = root_.Get();
    const Transform* parking = instance.transform().parent();
    // Root, parking object, instance: only the grandparent is compared, so a child inside a parked
    // instance does not count as parked.
    return pool != nullptr && parking != nullptr && parking->parent() == &pool->transform();
}

void ObjectPool::DespawnPoolableChildren(GameObject& parent) {
    // Taking children back changes the list being walked, so walk a copy.
    const size_t start = scratch_.size();
    for (Transform* child : parent.transform().children()) {
        if (child->gameObject().CompareTag(kPoolableTag)) {
            scratch_.emplace_back(child->gameObject());
        }
    }
    // Hooks run by Despawn may re-enter this method; each call uses only the entries from its own
    // start and indexes afresh, since the vector may grow.
    for (size_t i = start; i < scratch_.size(); ++i) {
        if (GameObject* child = scratch_[i].Get()) {
            Despawn(*child);
        }
    }
    scratch_.resize(start);
}

void ObjectPool::Prewarm(const TemplateAsset& asset, int32_t count, Room room) {
    count = std::max(count, 0);
    Parking& parking = ParkingFor(asset);
    // With 2 spares and a count of 10 this reserves 20 places, 8 beyond those filled here.
    parking.spares.reserve(parking.spares.size() + static_cast<size_t>(count) + 8);
    for (int32_t i = 0; i < count; ++i) {
        GameObject& instance = scene_.Instantiate(asset, &parking.object->transform());
        Scene::MakeRoom(instance, room.children, room.nameLength);
        parking.spares.emplace_back(instance);
    }
}

int32_t ObjectPool::SpareCount(const TemplateAsset& asset) const {
    // A lookup that inserts nothing, so asking about an unknown template creates no parking
    // object.
    const auto it = spares_.find(&asset);
    if (it == spares_.end()) {
        return 0;
    }
    int32_t count = 0;
    for (const auto& ref : it->second.spares) {
        count += ref ? 1 : 0;
    }
    return count;
}

}  // namespace platform
