#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "game_types/danger_type.h"
#include "platform/component.h"

namespace game {

// The base of every road object: anything that occupies a lane. It carries its road position
// (segmentNumber, sectionNumber, sectionCovered), its lane and lateral position, its length,
// speed and direction of travel, and the fault it stands for. Registered with the
// ObstacleManager from the moment it is enabled until it is disabled or destroyed.
class InteractiveObstacle : public platform::Component {
public:
    // The fault the player commits by running into this object.
    DangerType dangerType = DangerType::CollisionWithCar;
    // Length along the lane, in metres: how far the danger zones reach ahead and behind.
    float ObstacleLength = 1.0f;
    // Cars drive through it without braking (a zone drawn on the road, not a body).
    bool passable = false;
    // A car already inside the object's reach does not count it as in its danger zone.
    bool ignoreWhileInside = false;
    // A stop line whose light shows amber alone (red not lit); written by its light cycle.
    bool showsAmber = false;
    // Travels in the lane path's own direction (true) or against it.
    bool rideForward = true;
    // The lane path the object is on or heading for: 0 is the right-hand lane.
    int32_t pathNumber = 0;
    // Lateral position in lanes: pathNumber once settled, in between during a lane change
    // (0.5 is half-way from lane 0 to lane 1).
    float turningTimer = 0.0f;
    // Index of the segment it is on in the road window (SegmentManager::segments()); below 0
    // once that segment has left the window.
    int32_t segmentNumber = 1;
    // Index of the section of the lane path it is on: the stretch from point n to point n + 1.
    int32_t sectionNumber = 0;
    // Metres covered along that section from its start point.
    float sectionCovered = 0.0f;
    // Speed a car has when it is enabled, in metres per second (clamped to its top speed).
    float startingSpeed = 0.0f;
    // Current speed along the lane, in metres per second, never negative.
    float speed = 0.0f;

    // Registers with the registry and settles the lateral position in the lane.
    // Traffic must not drive past it this frame: a body, or a closed line. A level crossing's
    // barrier also shuts its lane while its lights flash or its barrier is not yet up again.
    virtual bool ShutsLane() const { return !passable; }
    virtual void StuffToDoOnEnable();
    // Runs every frame, only while a run is in progress.
    virtual void StuffToDoOnUpdate();
    // Leaves the registry; doing so twice is harmless.
    virtual void StuffToDoOnDisable();

    // Puts an object that the road has just taken from the pool on segment number `segment`:
    // forward on lane path 0, or backward on lane path 1. A car also scales its top speed by
    // speedFactor, once, from its template's, and moves to its place in the world.
    virtual void PlaceAtSpawn(int32_t segment, float speedFactor, bool forward);
    // Jumps to the lane without a lane change.
    void SetPathNumber(int32_t newPathNumber);
    void SetRideForward(bool forward);
    // "(path: 0, segment: 1, section: 2, sectionCovered: 3.5)"
    std::string Coordinates() const;

    void ReadFields(platform::FieldReader& fields) override;

protected:
    // The fields above that a template authors and a drive or a spawn changes, listed once: a
    // pooled car saves them when it is built and sets them back when it returns to the pool.
    static constexpr auto kPooledFields = std::make_tuple(
        &InteractiveObstacle::dangerType, &InteractiveObstacle::ObstacleLength,
        &InteractiveObstacle::passable, &InteractiveObstacle::ignoreWhileInside,
        &InteractiveObstacle::rideForward, &InteractiveObstacle::pathNumber,
        &InteractiveObstacle::turningTimer, &InteractiveObstacle::segmentNumber,
        &InteractiveObstacle::sectionNumber, &InteractiveObstacle::sectionCovered,
        &InteractiveObstacle::startingSpeed, &InteractiveObstacle::speed);

    void OnEnabled() override;
    void OnFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;
};

}  // namespace game
