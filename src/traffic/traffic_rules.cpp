#include "traffic/traffic_rules.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/box_collider.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "traffic/car_controller.h"
#include "traffic/obstacle_manager.h"

namespace game {

namespace {

// A box's extent along the car's heading, measured from the car's front.
struct Span {
    float start = 0.0f;
    float end = 0.0f;
};

Span Measure(const platform::BoxCollider& box, const glm::vec3& front, const glm::vec3& forward) {
    const platform::Transform& t = box.transform();
    const glm::vec3 half(0.0f, 0.0f, box.size.z * 0.5f);
    const float a = glm::dot(t.TransformPoint(box.center - half) - front, forward);
    const float b = glm::dot(t.TransformPoint(box.center + half) - front, forward);
    return {std::min(a, b), std::max(a, b)};
}

// The box lies across the car's lane.
bool Covers(const platform::BoxCollider& box, const glm::vec3& point) {
    const glm::vec3 local = box.transform().InverseTransformPoint(point);
    return std::abs(local.x - box.center.x) < box.size.x * 0.5f + CarController::kBodyWidth * 0.5f;
}

// The speed from which full braking stops the car within `distance`.
float StoppableFrom(float distance, float braking) {
    return std::sqrt(2.0f * braking * std::max(0.0f, distance));
}

}  // namespace

bool TrafficRules::CrossingShutsLane(const InteractiveObstacle& barrier) {
    return barrier.ShutsLane();
}

bool TrafficRules::LightShowsAmber(const InteractiveObstacle& line) {
    return line.showsAmber;
}

float TrafficRules::AllowedSpeed(const CarController& car) {
    const ObstacleManager* registry = ObstacleManager::Instance.Get();
    if (registry == nullptr || registry->trafficControls.empty()) {
        return kNoLimit;
    }
    const platform::Transform& body = car.transform();
    const glm::vec3 position = body.position();
    const glm::vec3 forward = body.forward();
    const glm::vec3 front = position + forward * CarController::kFrontReach;
    const float v = car.speed;
    // Followed at four fifths of the car's braking, so that full braking keeps a reserve.
    const float gentle = 0.8f * car.braking;
    float allowed = kNoLimit;
    const auto stopAt = [&](float line) {
        if (v <= StoppableFrom(line - kStopTolerance, car.braking)) {
            allowed = std::min(allowed, StoppableFrom(line - kStopShort, gentle));
        }
    };

    for (const auto& entry : registry->trafficControls) {
        const InteractiveObstacle* control = entry.Get();
        if (control == nullptr) {
            continue;
        }
        const float roughly = glm::dot(control->transform().position() - front, forward);
        if (roughly < -kLookAhead || roughly > kLookAhead) {
            continue;
        }
        const auto* box = control->gameObject().GetComponent<platform::BoxCollider>();
        if (box == nullptr || !Covers(*box, position)) {
            continue;
        }
        const Span span = Measure(*box, front, forward);
        if (span.start <= 0.0f || span.start > kLookAhead) {
            continue;  // behind the car's front, or under it: only going on clears it
        }
        switch (control->dangerType) {
            case DangerType::HittingRailBlockade:
                if (CrossingShutsLane(*control)) {
                    stopAt(span.start);
                }
                break;
            case DangerType::CrossingRedLight:
                if (!control->passable || LightShowsAmber(*control)) {
                    stopAt(span.start);
                }
                break;
            case DangerType::Rails:
            case DangerType::CrossingLineDuringDanger:
            case DangerType::StoppingBetweenLines: {
                // Only onto it when the car will not have to stand there behind a queue.
                const float room = span.end + car.ObstacleLength + kRoomBeyond;
                for (const auto& other : registry->cars) {
                    const CarController* ahead = other.Get();
                    if (ahead == nullptr || ahead == &car ||
                        ahead->rideForward != car.rideForward ||
                        std::abs(ahead->turningTimer - car.turningTimer) >= 0.5f ||
                        ahead->speed >= kQueueSpeed) {
                        continue;
                    }
                    const float aheadFront =
                        glm::dot(ahead->transform().position() - position, forward);
                    const float rear = aheadFront - ahead->ObstacleLength;
                    if (rear > 0.0f && rear < room) {
                        stopAt(span.start);
                        break;
                    }
                }
                break;
            }
            default:
                break;
        }
    }
    return allowed;
}

}  // namespace game
