#pragma once

#include <cstdint>
#include <vector>

#include "platform/ref.h"
#include "platform/routine.h"
#include "traffic/interactive_obstacle.h"

namespace platform {
class AnimationPlayer;
}

namespace game {

class RailCrossingController;
class RailwayLightController;

// One barrier of a level crossing, standing on one lane. A barrier that rides forward watches
// the traffic between the player's car and itself and closes the whole crossing when the
// situation fits; every barrier follows its controller's closings and openings.
class RailCrossing : public InteractiveObstacle {
public:
    platform::Ref<RailCrossingController> controller;
    platform::Ref<RailwayLightController> railwayLight;  // may be absent
    platform::Ref<platform::AnimationPlayer> animator;   // may be absent
    bool neutralCarNearby = false;  // a counted car stands close to the barrier (this frame)
    // Only whether it is at most 0 matters: then no car needs to stand near the barrier.
    int32_t minimumNumberOfCarsBetweenPlayerRequired = 0;
    int32_t carsAhead = 0;  // traffic cars between the player's car and the barrier (this frame)

    bool ShutsLane() const override;
    void StuffToDoOnEnable() override;
    void StuffToDoOnUpdate() override;

    // Cars on this barrier's lane from level with the player's car up to level with the
    // barrier; 0 for a barrier that does not ride forward. Sets neutralCarNearby.
    int32_t CheckHowManyCarsAreBetweenThisAndPlayer();
    void CalculateEnablingBlockade();
    // The player's car is no farther than `reach` metres (any distance for 0).
    bool PlayerWithin(float reach) const;
    void ToggleBlockadeInParent(bool blockadeEnabled);
    // The barrier's part of a closing or an opening, over about four seconds.
    platform::Routine ToggleBlockade(bool blockadeEnabled);

    void ReadFields(platform::FieldReader& fields) override;

private:
    // Filled and read out before a routine's first wait, so routines can share it.
    std::vector<platform::BoxCollider*> found_;
};

}  // namespace game
