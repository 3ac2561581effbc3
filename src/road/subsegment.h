#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace game {

class GenericSegment;

// How a spawn node uses its child spawn points.
enum class SubsegmentMode : int32_t {
    AND = 0,  // every spawn point is considered, each with its own chance
    OR = 1,   // exactly one spawn point, chosen uniformly
};

// A child spawn point, in the local space of the object that owns it.
struct Subsegment {
    Subsegment() = default;
    Subsegment(const glm::vec3& position, const GenericSegment* segment)
        : position(position), segment(segment) {}

    glm::vec3 position{0.0f};
    const GenericSegment* segment = nullptr;
    // In AND mode, the probability (0 to 1) that this spawn point places nothing.
    float chanceToNotSpawn = 0.0f;
};

}  // namespace game
