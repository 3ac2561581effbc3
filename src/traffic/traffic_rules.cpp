/*
 * Works out how fast a car may go with regard to the crossings, lights and tracks ahead of it.
 * AllowedSpeed walks the registered controls, drops those out of reach or not in the car's way,
 * and lets the rest lower one shared limit through stopAt. As the limit can only fall, the order
 * of the controls does not matter.
 */
#include "traffic/traffic_rules.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/box_collider.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "traffic/car_controller.h"
#include "traffic/lane_span.h"
#include "traffic/obstacle_manager.h"

namespace game {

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
        if (v <= StopSpeed(line - kStopTolerance, car.braking)) {
            allowed = std::min(allowed, StopSpeed(line - kStopShort, gentle));
        }
    };

    for (const auto& entry : registry->trafficControls) {
        const InteractiveObstacle* control = entry.Get();
        if (control == nullptr) {
            continue;
        }
        // A cheap first cut by the control's position, which need not be the near edge of its box;
        // the exact range test on span.start follows.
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
                // A stop line that is not passable counts as red.
                if (!control->passable || LightShowsAmber(*control)) {
                    stopAt(span.start);
                }
                break;
            case DangerType::Rails:
            case DangerType::CrossingLineDuringDanger:
            case DangerType::StoppingBetweenLines: {
                // Only onto it when the car will not have to stand there behind a queue.
                const float room = span.end + car.ObstacleLength + kRoomBeyond;
                // With the zone ending at 12 and a car length of 4, room is 17.5: a slow car whose
                // rear comes out at 17 keeps this one before the zone, one at 18 does not. Cars
                // riding the other way, half a lane or more to the side, or at kQueueSpeed and
                // above are passed over.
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
                        // One such car is enough, since another would ask for the same stop at the
                        // same line.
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
