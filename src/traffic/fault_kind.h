#pragma once

#include <cstdint>

namespace game {

class InteractiveObstacle;

// How a fault came about, where the lesson depends on it: a collision with the car ahead in
// the driver's own lane, with a car in the lane being moved into, or with an oncoming car.
enum class FaultKind : uint8_t { Unspecified, RearEnd, LaneChange, Oncoming };

// The kind of the collision of `driver` with `other`, from their directions and lanes at the
// moment they touch.
FaultKind ClassifyCollision(const InteractiveObstacle& driver, const InteractiveObstacle& other);

}  // namespace game
