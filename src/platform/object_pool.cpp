#include "platform/object_pool.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/scene.h"

namespace platform {

ObjectPool::ObjectPool(Scene& scene) : scene_(scene) { scratch_.reserve(256); }

GameObject& ObjectPool::root() {
    if (GameObject* existing = root_.Get()) {
        return *existing;
    }
    GameObject& created = scene_.CreateObject("Pool");
    created.SetActive(false);
    root_ = created;
    return created;
}

GameObject& ObjectPool::Spawn(const TemplateAsset& asset, const glm::vec3& position,
                              const glm::quat& rotation) {
    auto& spares = spares_[&asset];
    while (!spares.empty()) {
        GameObject* instance = spares.back().Get();
        spares.pop_back();
        if (instance == nullptr || instance->pendingDestroy_) {
            continue;  // destroyed while parked, or about to be at the end of this frame
        }
        // Parked instances may still be active themselves (pre-warmed under the inactive
        // root): switch them off first so the enabling hooks see the new pose.
        instance->SetActive(false);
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
    instance.transform().SetParent(&root().transform(), false);
    spares_[asset].emplace_back(instance);
}

bool ObjectPool::IsParked(const GameObject& instance) const {
    const GameObject* parking = root_.Get();
    return parking != nullptr && instance.transform().parent() == &parking->transform();
}

void ObjectPool::DespawnPoolableChildren(GameObject& parent) {
    // Taking children back changes the list being walked, so walk a copy.
    const size_t start = scratch_.size();
    for (Transform* child : parent.transform().children()) {
        if (child->gameObject().CompareTag(kPoolableTag)) {
            scratch_.emplace_back(child->gameObject());
        }
    }
    for (size_t i = start; i < scratch_.size(); ++i) {
        if (GameObject* child = scratch_[i].Get()) {
            Despawn(*child);
        }
    }
    scratch_.resize(start);
}

void ObjectPool::Prewarm(const TemplateAsset& asset, int32_t count, Room room) {
    count = std::max(count, 0);
    auto& spares = spares_[&asset];
    spares.reserve(spares.size() + static_cast<size_t>(count) + 8);
    for (int32_t i = 0; i < count; ++i) {
        GameObject& instance = scene_.Instantiate(asset, &root().transform());
        Scene::MakeRoom(instance, room.children, room.nameLength);
        spares.emplace_back(instance);
    }
}

int32_t ObjectPool::SpareCount(const TemplateAsset& asset) const {
    const auto it = spares_.find(&asset);
    if (it == spares_.end()) {
        return 0;
    }
    int32_t count = 0;
    for (const auto& ref : it->second) {
        count += ref ? 1 : 0;
    }
    return count;
}

}  // namespace platform
