#pragma once

#include <glm/vec3.hpp>

namespace game {

// Random scale, and optionally a random heading, for the objects a spawn node creates.
struct TransformRandomizer {
    // Per-axis factors on the template's scale, each drawn between min and max (no unit).
    glm::vec3 minScaleMultiplier{1.0f};
    glm::vec3 maxScaleMultiplier{1.0f};
    // Also a random heading about the vertical axis.
    bool rotateY = false;
};

}  // namespace game
