/*
 * Runs one barrier of a level crossing. On being enabled it joins its controller's list and starts
 * out open; each frame it counts the cars between the player and itself and, if the controller is
 * armed and the situation fits, asks it to close. The controller answers by starting the
 * ToggleBlockade routine on the barriers in its list, so the request goes up from one barrier and
 * comes back to the whole crossing. That routine works the light, the animation and the colliders
 * in timed steps, while ShutsLane tells whether the lane is closed.
 */
#include "hazards/rail_crossing.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include <glm/geometric.hpp>

#include "hazards/rail_crossing_controller.h"
#include "hazards/railway_light_controller.h"
#include "platform/animation/animation_player.h"
#include "platform/box_collider.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "traffic/car_controller.h"
#include "traffic/obstacle_manager.h"
#include "traffic/player_controller.h"

namespace game {

namespace {

constexpr int32_t kMostCarsAheadForClosing = 3;
constexpr float kNearbyMargin = 2.0f;
// The three waits of a closing or opening add up to 2 + 0.5 + 1.5 = 4 seconds with a light. A
// barrier with only an animation player takes 2.5 seconds, one with neither 0.5.
constexpr float kWarningSeconds = 2.0f;
constexpr float kLoweringSeconds = 0.5f;
constexpr float kLastFlashesSeconds = 1.5f;

// Road positions compare by segment, then section, then distance covered; lanes are ignored.
bool NotBehind(const InteractiveObstacle& object, const InteractiveObstacle& reference) {
    // The first difference decides: segment 3 with 1 covered is ahead of segment 2 with 50
    // covered.
    if (object.segmentNumber != reference.segmentNumber) {
        return object.segmentNumber > reference.segmentNumber;
    }
    if (object.sectionNumber != reference.sectionNumber) {
        return object.sectionNumber > reference.sectionNumber;
    }
    return object.sectionCovered >= reference.sectionCovered;
}

// Mirror of NotBehind. Both accept equality, so a car exactly level with the player or with the
// barrier is counted.
bool NotBeyond(const InteractiveObstacle& object, const InteractiveObstacle& reference) {
    if (object.segmentNumber != reference.segmentNumber) {
        return object.segmentNumber < reference.segmentNumber;
    }
    if (object.sectionNumber != reference.sectionNumber) {
        return object.sectionNumber < reference.sectionNumber;
    }
    return object.sectionCovered <= reference.sectionCovered;
}

// The volumes a routine found when it began. A barrier has one or two: they stay in the
// routine's own frame, and only an unusually crowded barrier puts its list on the heap.
class VolumeList {
public:
    // Copies the raw pointers into Refs, because the volumes are used after waits, when some may
    // be gone and the shared source list may have been refilled.
    explicit VolumeList(const std::vector<platform::BoxCollider*>& found) : count_(found.size()) {
        if (count_ > few_.size()) {
            many_.assign(found.begin(), found.end());
        } else {
            std::copy(found.begin(), found.end(), few_.begin());
        }
    }
    // The view points into this object and must not outlive it. Two volumes give a span of two,
    // not of the four slots; five come from the heap list.
    std::span<const platform::Ref<platform::BoxCollider>> all() const {
        if (count_ > few_.size()) {
            return many_;
        }
        return {few_.data(), count_};
    }

private:
    size_t count_;
    std::array<platform::Ref<platform::BoxCollider>, 4> few_;
    std::vector<platform::Ref<platform::BoxCollider>> many_;
};

}  // namespace

void RailCrossing::StuffToDoOnEnable() {
    InteractiveObstacle::StuffToDoOnEnable();
    // A barrier may be enabled again after a closing, so the open state is set afresh here.
    passable = true;
    if (RailCrossingController* crossing = controller.Get()) {
        crossing->AddRailCrossing(*this);
    }
    if (platform::AnimationPlayer* player = animator.Get()) {
        player->Play("CrossingRiseBarrier", 0, 1.0f);
    }
    if (RailwayLightController* light = railwayLight.Get()) {
        light->Deactivate();
    }
}

void RailCrossing::StuffToDoOnUpdate() {
    // The count comes first: it also sets neutralCarNearby, and the decision below reads both.
    carsAhead = CheckHowManyCarsAreBetweenThisAndPlayer();
    CalculateEnablingBlockade();
}

int32_t RailCrossing::CheckHowManyCarsAreBetweenThisAndPlayer() {
    // Cleared before the early return, so an earlier frame's true cannot linger when there is
    // nothing to count.
    neutralCarNearby = false;
    int32_t count = 0;
    const ObstacleManager* registry = ObstacleManager::Instance.Get();
    const PlayerController* player = PlayerController::Instance.Get();
    // Without a player's car nothing lies between it and the barrier.
    if (!rideForward || registry == nullptr || player == nullptr) {
        return 0;
    }
    const glm::vec3 here = transform().position();
    for (const platform::Ref<CarController>& entry : registry->cars) {
        const CarController* car = entry.Get();
        // The player's own car may be in the list and would be level with itself, so it is left
        // out.
        if (car == nullptr || car == player || car->pathNumber != pathNumber) {
            continue;
        }
        if (!NotBehind(*car, *player) || !NotBeyond(*car, *this)) {
            continue;
        }
        ++count;
        // Only a barrier on path 0 can find a nearby car; on other paths the closing depends on
        // the required minimum being 0 or less. A car 4 units long counts as near within 2 + 2 = 4
        // units.
        if (pathNumber == 0 && glm::distance(car->transform().position(), here) <
                                   car->ObstacleLength / 2.0f + kNearbyMargin) {
            neutralCarNearby = true;
        }
    }
    return count;
}

void RailCrossing::CalculateEnablingBlockade() {
    RailCrossingController* crossing = controller.Get();
    if (crossing == nullptr) {
        return;
    }
    // The controller drops pendingToBlockade as it closes, so one arming gives at most one
    // closing. An empty lane qualifies too when the required minimum is 0 or less.
    if (crossing->pendingToBlockade && rideForward && carsAhead <= kMostCarsAheadForClosing &&
        (neutralCarNearby || minimumNumberOfCarsBetweenPlayerRequired <= 0) &&
        PlayerWithin(crossing->closingReach)) {
        crossing->ToggleBlockade(true);
    }
}

bool RailCrossing::PlayerWithin(float reach) const {
    // Written as a negation so that a reach that is not a number also sets no limit.
    if (!(reach > 0.0f)) {
        return true;
    }
    const PlayerController* player = PlayerController::Instance.Get();
    // Without a player's car there is no distance to hold the closing back.
    return player == nullptr ||
           glm::distance(player->transform().position(), transform().position()) <= reach;
}

void RailCrossing::ToggleBlockadeInParent(bool blockadeEnabled) {
    if (RailCrossingController* crossing = controller.Get()) {
        crossing->ToggleBlockade(blockadeEnabled);
    }
}

platform::Routine RailCrossing::ToggleBlockade(bool blockadeEnabled) {
    // The routine ends with its barrier, so `this` stays valid; the light and the animation
    // player are looked up again after every wait.
    if (blockadeEnabled) {
        if (RailwayLightController* light = railwayLight.Get()) {
            light->Activate();
        }
    } else if (platform::AnimationPlayer* player = animator.Get()) {
        player->Play("CrossingRiseBarrier");
    }
    // Set for an opening as well: the lane stays shut until the routine has run to its end.
    passable = false;
    found_.clear();
    gameObject().GetComponentsInChildren(found_);
    // Must be taken before the first wait, since found_ belongs to the barrier and its next
    // routine clears it.
    const VolumeList volumes(found_);

    if (railwayLight || animator) {
        co_await platform::seconds(kWarningSeconds);
    }
    if (blockadeEnabled) {
        if (platform::AnimationPlayer* player = animator.Get()) {
            player->Play("CrossingLowerBarrier");
        }
    }
    co_await platform::seconds(kLoweringSeconds);
    if (blockadeEnabled) {
        // On a closing the colliders turn solid only now, 2.5 seconds in with a light or
        // animation, once the lowering has had its time.
        for (const auto& volume : volumes.all()) {
            if (platform::BoxCollider* box = volume.Get()) {
                box->SetEnabled(true);
            }
        }
    }
    if (railwayLight) {
        co_await platform::seconds(kLastFlashesSeconds);
    }
    // An opening keeps the light on until here, although the barrier began to rise at the start.
    if (!blockadeEnabled) {
        if (RailwayLightController* light = railwayLight.Get()) {
            light->Deactivate();
        }
    }
    // For an opening this is where the colliders go off; for a closing it sets them on once more.
    for (const auto& volume : volumes.all()) {
        if (platform::BoxCollider* box = volume.Get()) {
            box->SetEnabled(blockadeEnabled);
        }
    }
    passable = !blockadeEnabled;
}

void RailCrossing::ReadFields(platform::FieldReader& fields) {
    InteractiveObstacle::ReadFields(fields);
    // Room taken at load, so that collecting up to eight colliders does not grow the list in play.
    found_.reserve(8);
    fields.Read("controller", controller);
    fields.Read("railwayLight", railwayLight);
    fields.Read("animator", animator);
    fields.Read("neutralCarNearby", neutralCarNearby);
    fields.Read("minimumNumberOfCarsBetweenPlayerRequired",
                minimumNumberOfCarsBetweenPlayerRequired);
}

// The three signs cover different moments: the controller's blockade drops as an opening begins,
// while passable stays false until that opening is over.
bool RailCrossing::ShutsLane() const {
    if (!passable) {
        return true;
    }
    const RailwayLightController* light = railwayLight.Get();
    const RailCrossingController* crossing = controller.Get();
    return (light != nullptr && light->lightsActivated) ||
           (crossing != nullptr && crossing->blockade);
}

}  // namespace game
