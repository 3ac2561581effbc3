#pragma once

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "platform/box_collider.h"
#include "platform/transform.h"
#include "traffic/car_controller.h"

namespace game {

// A box's reach along a car's heading, in metres measured from the car's front.
struct Span {
    float start = 0.0f;
    float end = 0.0f;
};

inline Span Measure(const platform::BoxCollider& box, const glm::vec3& front,
                    const glm::vec3& forward) {
    const platform::Transform& t = box.transform();
    const glm::vec3 half(0.0f, 0.0f, box.size.z * 0.5f);
    const float a = glm::dot(t.TransformPoint(box.center - half) - front, forward);
    const float b = glm::dot(t.TransformPoint(box.center + half) - front, forward);
    return {std::min(a, b), std::max(a, b)};
}

// The box lies across the lane of a car body whose middle is at `point`.
inline bool Covers(const platform::BoxCollider& box, const glm::vec3& point) {
    const glm::vec3 local = box.transform().InverseTransformPoint(point);
    return std::abs(local.x - box.center.x) < box.size.x * 0.5f + CarController::kBodyWidth * 0.5f;
}

// The speed (m/s) from which braking at `braking` m/s² stops within `distance` metres.
inline float StopSpeed(float distance, float braking) {
    return std::sqrt(2.0f * braking * std::max(0.0f, distance));
}

}  // namespace game
