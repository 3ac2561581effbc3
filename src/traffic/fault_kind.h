#pragma once

#include "game_types/fault_kind.h"

namespace game {

class InteractiveObstacle;

// The kind of the collision of `driver` with `other`, from their directions and lanes at the
// moment they touch.
FaultKind ClassifyCollision(const InteractiveObstacle& driver, const InteractiveObstacle& other);

}  // namespace game
