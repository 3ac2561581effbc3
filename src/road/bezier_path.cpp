/*
 * Gives both constructors a non-null point array, which PointCount and Point dereference
 * unchecked.
 */
#include "road/bezier_path.h"

#include <utility>

#include "road/bezier.h"

namespace game {

BezierPath::BezierPath() : bezier(std::make_shared<const std::vector<glm::vec3>>()) {}

BezierPath::BezierPath(std::vector<glm::vec3> points)
    : bezier(std::make_shared<const std::vector<glm::vec3>>(std::move(points))) {}

void BezierPath::Copy() {
    if (CopyFrom != nullptr && CopyFrom->bezier != nullptr) {
        // The source's own vector is shared, so later edits made through the source show here too;
        // without a source the path keeps its points.
        bezier = CopyFrom->bezier;
    }
}

}  // namespace game
