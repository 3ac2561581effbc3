#pragma once

#include "traffic/interactive_obstacle.h"

namespace game {

// A zone where cars must slow down: cars notice it through its trigger volume. Must be
// passable, or the player's car would end the run on entering it.
class SpecialCareArea : public InteractiveObstacle {
public:
    // The speed cars keep to inside, in metres per second.
    float SpeedLimit = 0.0f;
    // Seconds at or under the limit that a car owes the zone; it is free of it after that.
    float SlowDuration = 0.0f;
    // Bonus points per second spent at or under the limit, up to SlowDuration.
    float ScoreMultiplier = 100.0f;

    void ReadFields(platform::FieldReader& fields) override;
};

}  // namespace game
