#pragma once

#include <array>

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
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool isTrigger = true;

    OrientedBox WorldBox() const;
    void ReadFields(FieldReader& fields) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace platform
