#pragma once

#include <glm/vec3.hpp>

namespace game {

// An anchor of an authoring curve and its two handles.
struct BezierPoint {
    glm::vec3 point{0.0f};
    glm::vec3 helper1{0.0f};
    glm::vec3 helper2{0.0f};
};

}  // namespace game
