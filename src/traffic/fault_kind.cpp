#include "traffic/fault_kind.h"

#include <cmath>

#include "traffic/interactive_obstacle.h"

namespace game {

namespace {

// Cars this far apart sideways (in lanes) were not one behind the other.
constexpr float kBesideLanes = 0.5f;

}  // namespace

FaultKind ClassifyCollision(const InteractiveObstacle& driver, const InteractiveObstacle& other) {
    if (driver.rideForward != other.rideForward) {
        return FaultKind::Oncoming;
    }
    const bool moving = driver.turningTimer != static_cast<float>(driver.pathNumber);
    if (moving || std::abs(other.turningTimer - driver.turningTimer) >= kBesideLanes) {
        return FaultKind::LaneChange;
    }
    return FaultKind::RearEnd;
}

}  // namespace game
