/*
 * Gives a box collider its shape in the world, tests two such shapes for overlap, and reads the
 * collider's settings from content. WorldBox derives the oriented box and its axis-aligned bounds
 * from the object's current matrix, and Overlaps works on those results alone. The collider is
 * registered with the scene's physics when enabled and taken out when disabled.
 */
#include "platform/box_collider.h"

#include <cmath>
#include <vector>

#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace platform {

OrientedBox BoxCollider::WorldBox() const {
    const Transform& t = transform();
    const glm::mat4& m = t.localToWorldMatrix();
    OrientedBox box;
    box.center = glm::vec3(m * glm::vec4(center, 1.0f));
    glm::vec3 extent(0.0f);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(m[i]);
        const float length = glm::length(column);
        // A column's length is the scale along that axis. An axis scaled to zero becomes a zero
        // vector, which avoids dividing by zero.
        box.axes[static_cast<size_t>(i)] = length > 0.0f ? column / length : glm::vec3(0.0f);
        box.halfExtents[i] = 0.5f * std::abs(size[i]) * length;
        // Uses the unnormalised column, which already carries the scale. A box with half extents
        // of 1, turned 45 degrees about y, reaches 0.707 + 0.707 = 1.414 along x.
        extent += glm::abs(column) * (0.5f * std::abs(size[i]));
    }
    box.aabbMin = box.center - extent;
    box.aabbMax = box.center + extent;
    return box;
}

// One axis with a gap proves the boxes apart, so the first one found ends the test. The
// comparisons are strict: boxes that just touch count as overlapping.
bool Overlaps(const OrientedBox& a, const OrientedBox& b) {
    // Separating axis test over the 15 candidate axes.
    float r[3][3];
    float absR[3][3];
    // When two edges are nearly parallel their cross product is almost zero, and rounding alone
    // could look like a gap; the small addition widens the radii enough to prevent that.
    constexpr float kEpsilon = 1e-6f;
    for (size_t i = 0; i < 3; ++i) {
        for (size_t j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + kEpsilon;
        }
    }
    const glm::vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float ra = ea[i];
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ra + rb) {
            return false;
        }
    }
    // The axes of b: the centre distance, held in a's frame, is projected on each through r.
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float rb = eb[j];
        const float proj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(proj) > ra + rb) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        // The axis is a's edge i crossed with b's edge j. It is perpendicular to both edges, so
        // their own extents drop out and only the other two of each box count.
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float proj = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(proj) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

void BoxCollider::ReadFields(FieldReader& fields) {
    fields.Read("center", center, content_limits::kPosition);
    fields.Read("size", size, content_limits::kLength);
    fields.Read("isTrigger", isTrigger);
    fields.Read("layer", layer);
    if (layer < 0 || layer >= kLayerCount) {
        fields.Fail("layer", "must be a layer from 0 to 31");
    }
    // Without this field the mask keeps its value; an empty list clears it, and layers 0 and 3
    // give 1 | 8 = 9. Repeated layers change nothing.
    if (fields.Has("collidesWith")) {
        std::vector<int32_t> layers;
        fields.Read("collidesWith", layers);
        layerMask = 0;
        for (const int32_t other : layers) {
            if (other < 0 || other >= kLayerCount) {
                fields.Fail("collidesWith", "every layer must be from 0 to 31");
            }
            layerMask |= 1u << other;
        }
    }
}

void BoxCollider::OnEnabled() {
    scene().physics().Add(*this);
}

void BoxCollider::OnDisabled() {
    scene().physics().Remove(*this);
}

}  // namespace platform
