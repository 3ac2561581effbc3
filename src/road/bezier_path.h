#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

namespace game {

class Bezier;

// One lane path: a polyline in the local space of the segment template that owns it. Every
// section is the straight line between two consecutive points.
struct BezierPath {
    BezierPath();
    explicit BezierPath(std::vector<glm::vec3> points);

    // Authoring action: share the baked polyline of CopyFrom (the array is shared, not copied).
    void Copy();

    size_t PointCount() const { return bezier->size(); }
    const glm::vec3& Point(size_t index) const { return (*bezier)[index]; }

    const Bezier* CopyFrom = nullptr;
    std::shared_ptr<const std::vector<glm::vec3>> bezier;
};

}  // namespace game
