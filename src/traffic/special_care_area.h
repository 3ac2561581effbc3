#pragma once

#include "traffic/interactive_obstacle.h"

namespace game {

// A zone where cars must slow down: cars notice it through its trigger volume. Must be
// passable, or the player's car would end the run on entering it.
class SpecialCareArea : public InteractiveObstacle {
public:
    float SpeedLimit = 0.0f;
    float SlowDuration = 0.0f;
    float ScoreMultiplier = 100.0f;

    void ReadFields(platform::FieldReader& fields) override;
};

}  // namespace game
