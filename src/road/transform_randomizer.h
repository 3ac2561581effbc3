#pragma once

#include <glm/vec3.hpp>

namespace game {

// Random scale, and optionally a random heading, for the objects a spawn node creates.
struct TransformRandomizer {
    glm::vec3 minScaleMultiplier{1.0f};
    glm::vec3 maxScaleMultiplier{1.0f};
    bool rotateY = false;
};

}  // namespace game
