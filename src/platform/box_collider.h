#pragma once

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace platform {

// An oriented box in world space: the transform's pose and scale applied to centre and size.
struct OrientedBox {
    glm::vec3 center{0.0f};
    std::array<glm::vec3, 3> axes{};  // unit axes
    glm::vec3 halfExtents{0.0f};
    glm::vec3 aabbMin{0.0f};
    glm::vec3 aabbMax{0.0f};
};

bool Overlaps(const OrientedBox& a, const OrientedBox& b);

class BoxCollider : public Component {
public:
    static constexpr int32_t kLayerCount = 32;
    static constexpr uint32_t kAllLayers = 0xffffffffu;

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool isTrigger = true;
    // Which layer (0-31) the volume is on, and the layers it may touch; two volumes are tested
    // only when each one's mask holds the other's layer, so that, say, scenery volumes never
    // test against each other. Authored as "layer" and "collidesWith" (a list of layers).
    int32_t layer = 0;
    uint32_t layerMask = kAllLayers;

    bool CanTouch(const BoxCollider& other) const {
        return (isTrigger || other.isTrigger) && (layerMask & (1u << other.layer)) != 0 &&
               (other.layerMask & (1u << layer)) != 0;
    }
    OrientedBox WorldBox() const;
    void ReadFields(FieldReader& fields) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class Physics;
    static constexpr uint32_t kUnregistered = 0xffffffffu;
    uint32_t physicsEntry_ = kUnregistered;  // place in the physics' sweep list
    uint32_t physicsSerial_ = 0;             // new on every registration; 0 while off
};

}  // namespace platform
