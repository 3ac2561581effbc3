#pragma once

#include <glm/vec3.hpp>

namespace game {

// Where a segment's road begins or ends, in the segment's local space. Placement reads only the
// entrance's position and the exit's angle.
struct Connection {
    Connection() = default;
    Connection(const glm::vec3& position, const glm::vec3& angle)
        : position(position), angle(angle) {}

    glm::vec3 position{0.0f};  // metres
    glm::vec3 angle{0.0f};     // Euler degrees
};

}  // namespace game
