// STAND-IN: owned by run; replaced at merge
#pragma once

#include "platform/ref.h"
#include "traffic/car_controller.h"

namespace game {

class PlayerController : public CarController {
public:
    static inline platform::Ref<PlayerController> Instance;
};

}  // namespace game
