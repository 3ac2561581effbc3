/*
 * Rectangle arithmetic that works whichever way y points, as long as min holds the smaller
 * coordinates.
 */
#pragma once

#include <algorithm>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace platform {

// An axis-aligned rectangle given by its two corners.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    // Edges count as inside, so a rectangle of zero size still contains its own corner although
    // empty() is true.
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    // Rectangles that do not meet give a zero size and not a negative one: x 0 to 2 with 5 to 8
    // gives min 5 and max 5.
    UiRect Intersect(const UiRect& other) const {
        return UiRect{glm::max(min, other.min),
                      glm::max(glm::max(min, other.min), glm::min(max, other.max))};
    }
    bool operator==(const UiRect&) const = default;
};

}  // namespace platform
