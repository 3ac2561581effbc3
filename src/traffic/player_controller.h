#pragma once

#include <cstdint>
#include <vector>

#include "options/player_options.h"
#include "platform/input.h"
#include "platform/ref.h"
#include "traffic/car_controller.h"
#include "traffic/fault_kind.h"

namespace platform {
class InputState;
class SmokeParticles;
}  // namespace platform

namespace game {

// The player's car: a car whose inputs come from the pedals, swipes and keys. Each frame it
// drives, keeps the road window moving, turns its progress into distance, time and score, and
// checks the contacts that end the run.
class PlayerController : public CarController {
public:
    // The player's car of the current run; set whenever one is enabled, never cleared.
    static inline platform::Ref<PlayerController> Instance;

    // The exhaust smoke the car gives off.
    platform::Ref<platform::SmokeParticles> smokeParticle;
    // A template may give it (none does); no code reads it.
    float maxScore = 0.0f;
    // The trigger volumes of passable road objects the car is inside.
    std::vector<platform::Ref<platform::BoxCollider>> obstacles;
    // Keys that drive this car instead of the player's keys, pedals and swipes (the drive
    // behind the starting screen, where the player's input belongs to the menu); not owned.
    const platform::InputState* drivingKeys = nullptr;
    // In single-switch play, the way the next press of the switch moves the car: +1 towards
    // higher path numbers (left), -1 towards path 0; it turns back at either edge.
    int32_t switchDirection = 1;

    void StuffToDoOnEnable() override;
    void StuffToDoOnUpdate() override;
    void CalculateInputs() override;
    void StuffToDoOnTriggerEnter(platform::BoxCollider& other) override;
    void StuffToDoOnTriggerExit(platform::BoxCollider& other) override;

    // Adds this frame's distance, time and score to the run.
    void ApplyScore();
    // Tints the car's masked paint with the selected colour.
    void ChangeCarColor();
    void LoseTheGame(DangerType dangerType, FaultKind kind = FaultKind::Unspecified);

    void ReadFields(platform::FieldReader& fields) override;

    // The entry of the player's pool that each selected car drives.
    static int32_t ModelEntryForSelectedCar(int32_t selectedCar);

    // Below this speed, standing inside a zone where stopping is a fault ends the run.
    static constexpr float kStoppedSpeed = 0.2f;

protected:
    int32_t ChooseModelIndex(const CarPool& pool) const override;
    const CarPool* ChoosePool() const override { return carPool; }
    bool IsPlayersCar() const override { return true; }

private:
    void CheckStoppingFaults();
    // The action's bound key or its arrow went down in this frame, or is held.
    bool Pressed(const platform::InputState& keys, DriveAction action,
                 platform::KeyCode arrow) const;
    bool Held(const platform::InputState& keys, DriveAction action, platform::KeyCode arrow) const;
    platform::KeyCode BoundKey(DriveAction action) const;
    // One lane towards path 0 or away from it, unless a lane change the other way is under way.
    void StepTowardsRight();
    void StepTowardsLeft();
    void StepWithTheSwitch();
    void KeepTheRulesSpeed();
};

}  // namespace game
