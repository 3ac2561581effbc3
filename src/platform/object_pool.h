#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/ref.h"

namespace platform {

class GameObject;
class Scene;
class TemplateAsset;
class Transform;

// Instances of templates, kept for reuse. Spare instances wait disabled under one inactive
// root object; pre-warming builds them up front so that play allocates nothing.
class ObjectPool {
public:
    static constexpr std::string_view kPoolableTag = "Poolable";

    explicit ObjectPool(Scene& scene);

    // An active instance at a world pose, its enabling hooks already run.
    GameObject& Spawn(const TemplateAsset& asset, const glm::vec3& position = glm::vec3(0.0f),
                      const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Disables the instance and parks it; an object that did not come from the pool is
    // destroyed instead.
    void Despawn(GameObject& instance);
    // Takes back exactly the direct children tagged "Poolable".
    void DespawnPoolableChildren(GameObject& parent);
    // Room an instance keeps for what is put into it once handed out, so that putting it there
    // allocates nothing: direct children, and the characters of a name.
    struct Room {
        size_t children = 0;
        size_t nameLength = 0;
    };
    // Builds `count` more spare instances (none for a count of 0 or less), each with the room
    // given. Creation hooks run; enabling hooks wait until an instance is handed out.
    void Prewarm(const TemplateAsset& asset, int32_t count, Room room);
    void Prewarm(const TemplateAsset& asset, int32_t count) { Prewarm(asset, count, Room()); }

    int32_t SpareCount(const TemplateAsset& asset) const;
    GameObject& root();

private:
    // The spares of one template wait under a parking object of their own, a child of the
    // root: taking one out or putting it back walks that template's spares, not all of them.
    struct Parking {
        Ref<GameObject> object;
        std::vector<Ref<GameObject>> spares;
    };
    Parking& ParkingFor(const TemplateAsset& asset);
    bool IsParked(const GameObject& instance) const;

    Scene& scene_;
    Ref<GameObject> root_;
    std::unordered_map<const TemplateAsset*, Parking> spares_;
    std::vector<Ref<GameObject>> scratch_;
};

}  // namespace platform
