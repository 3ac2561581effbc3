#pragma once

#include <cstdint>
#include <string>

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

    // Jumps to the lane without a lane change.
    void SetPathNumber(int32_t newPathNumber);
    void SetRideForward(bool forward);
    // "(path: 0, segment: 1, section: 2, sectionCovered: 3.5)"
    std::string Coordinates() const;

    void ReadFields(platform::FieldReader& fields) override;

protected:
    // The fields above as a template gave them, for an instance that is used again.
    struct ObstacleFields {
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
    };
    ObstacleFields SaveObstacleFields() const;
    void RestoreObstacleFields(const ObstacleFields& saved);

    void OnEnabled() override;
    void OnFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;
};

}  // namespace game
