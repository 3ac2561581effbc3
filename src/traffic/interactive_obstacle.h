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
    DangerType dangerType = DangerType::CollisionWithCar;
    float ObstacleLength = 1.0f;
    bool passable = false;
    bool ignoreWhileInside = false;
    bool rideForward = true;
    int32_t pathNumber = 0;
    float turningTimer = 0.0f;
    int32_t segmentNumber = 1;
    int32_t sectionNumber = 0;
    float sectionCovered = 0.0f;
    float startingSpeed = 0.0f;
    float speed = 0.0f;

    // Registers with the registry and settles the lateral position in the lane.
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
