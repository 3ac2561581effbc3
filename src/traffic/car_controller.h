// STAND-IN: owned by cars; replaced at merge
#pragma once

#include "traffic/interactive_obstacle.h"

namespace game {

class CarController : public InteractiveObstacle {};

}  // namespace game
