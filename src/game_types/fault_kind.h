#pragma once

#include <cstdint>

namespace game {

// How a fault came about, where the lesson depends on it: a collision with the car ahead in
// the driver's own lane, with a car in the lane being moved into, or with an oncoming car.
enum class FaultKind : uint8_t { Unspecified, RearEnd, LaneChange, Oncoming };

}  // namespace game
