/*
 * Gives every road object its life cycle and its basic placement. The platform's callbacks lead to
 * the virtual StuffToDo methods, which derived classes override: enabling registers the object
 * with the ObstacleManager and settles it in its lane, frames update it while a run is in
 * progress, and disabling or destroying unregisters it. Each use of the registry allows for there
 * being none.
 */
#include "traffic/interactive_obstacle.h"

#include "game_flow/game_state.h"
#include "platform/field_reader.h"
#include "platform/number_text.h"
#include "traffic/obstacle_manager.h"

namespace game {

void InteractiveObstacle::StuffToDoOnEnable() {
    if (ObstacleManager* registry = ObstacleManager::Instance.Get()) {
        registry->AddObstacle(*this);
    }
    // Overrides whatever turningTimer the template authored. A leftover 0.4 on lane 0 would make
    // ClassifyCollision take the object for one in the middle of a lane change.
    turningTimer = static_cast<float>(pathNumber);
}

void InteractiveObstacle::StuffToDoOnUpdate() {}

void InteractiveObstacle::StuffToDoOnDisable() {
    if (ObstacleManager* registry = ObstacleManager::Instance.Get()) {
        registry->RemoveObstacle(*this);
    }
}

void InteractiveObstacle::PlaceAtSpawn(int32_t segment, float /*speedFactor*/, bool forward) {
    segmentNumber = segment;
    // A forward spawn sets the segment alone: lane and direction stay as the object already had
    // them, so the template's values decide them. Section and distance covered are not touched in
    // either case.
    if (!forward) {
        pathNumber = 1;
        // Set together with pathNumber, so that the object starts settled on lane 1 and does not
        // appear to be crossing over from lane 0.
        turningTimer = 1.0f;
        rideForward = false;
    }
}

void InteractiveObstacle::SetPathNumber(int32_t newPathNumber) {
    pathNumber = newPathNumber;
    turningTimer = static_cast<float>(newPathNumber);
    // A jump across lanes, which the danger grid's lane bound does not allow for.
    if (ObstacleManager* registry = ObstacleManager::Instance.Get()) {
        registry->MarkGridStale();
    }
}

// Changes the direction flag alone; lane, section and speed stay as they are.
void InteractiveObstacle::SetRideForward(bool forward) {
    rideForward = forward;
}

std::string InteractiveObstacle::Coordinates() const {
    return "(path: " + std::to_string(pathNumber) + ", segment: " + std::to_string(segmentNumber) +
           ", section: " + std::to_string(sectionNumber) +
           ", sectionCovered: " + platform::FormatFloat(sectionCovered) + ")";
}

// showsAmber is not read here, because the light cycle writes it during play. A turningTimer read
// here lasts only until StuffToDoOnEnable sets it from pathNumber.
void InteractiveObstacle::ReadFields(platform::FieldReader& fields) {
    fields.ReadEnum("dangerType", dangerType,
                    {"CollisionWithCar", "OvertakingOnDoubleContinous", "HittingRailBlockade",
                     "Rails", "NoDanger", "CrossingRedLight", "NotStoppingBeforeRails",
                     "CrossingLineDuringDanger", "StoppingBetweenLines"});
    fields.Read("ObstacleLength", ObstacleLength, platform::content_limits::kLength);
    fields.Read("passable", passable);
    fields.Read("ignoreWhileInside", ignoreWhileInside);
    fields.Read("rideForward", rideForward);
    fields.Read("pathNumber", pathNumber);
    fields.Read("turningTimer", turningTimer);
    fields.Read("segmentNumber", segmentNumber);
    fields.Read("sectionNumber", sectionNumber);
    fields.Read("sectionCovered", sectionCovered);
    fields.Read("startingSpeed", startingSpeed);
    fields.Read("speed", speed);
}

void InteractiveObstacle::OnEnabled() {
    StuffToDoOnEnable();
}

void InteractiveObstacle::OnFrame() {
    // Checked per object, so a run that ends part-way through a frame stops every object whose
    // turn comes later in that frame.
    if (GameState::IsPlaying()) {
        StuffToDoOnUpdate();
    }
}

void InteractiveObstacle::OnDisabled() {
    StuffToDoOnDisable();
}

// An object that was disabled earlier can come through here again, so an override of
// StuffToDoOnDisable must tolerate running twice.
void InteractiveObstacle::OnDestroyed() {
    StuffToDoOnDisable();
}

}  // namespace game
