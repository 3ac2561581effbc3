#pragma once

#include <glm/vec4.hpp>

#include "platform/render/renderer.h"

namespace platform {

// A lamp: drawn as a glowing halo at the object's position while enabled. It does not light
// the surfaces around it; the halo is a quarter of the range across and as bright as the
// intensity says.
//
// Template fields: "color", "range" (metres), "intensity".
class Light : public RenderComponent {
public:
    glm::vec4 color{1.0f};
    float range = 2.0f;
    float intensity = 1.0f;

    float haloSize() const { return 0.25f * range; }

    void ReadFields(FieldReader& fields) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace platform
