#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/world_shift.h"
#include "road/theme.h"
#include "traffic/interactive_obstacle.h"
#include "traffic/pooled_fields.h"

namespace platform {
class BoxCollider;
class GameObject;
class SpriteRenderer;
}  // namespace platform

namespace game {

class CarAudioController;
class CarPool;
class MainSegment;
class SpecialCareArea;

// A road object that drives: every traffic car, and through PlayerController the player's
// car. It rides its lane path across sections and segments, slides sideways during a lane
// change, places itself in the world from its road position every frame, and works out its
// speed from what it wants (CalculateInputs). Its scene object is always a root object.
class CarController : public InteractiveObstacle, public platform::WorldShiftListener {
public:
    // The fixed numbers of the car body: the model is drawn at this fraction of its own size,
    // and the car's origin lies kFrontReach behind the front of its collider.
    static constexpr float kModelScale = 0.15f;
    static constexpr float kFrontReach = 0.6f;
    static constexpr float kBodyWidth = 0.5f;
    static constexpr float kBodyHeight = 1.0f;
    // Seconds the brake lamps stay lit after the last braking step.
    static constexpr float kBrakeLampHold = 0.15f;
    // Half a period of the indicators' blinking, in seconds of game time.
    static constexpr float kIndicatorHalfPeriod = 0.4f;
    // The obstacle speed that stands for no obstacle.
    static constexpr float kNoObstacleSpeed = 999.0f;

    // The models the car may wear, one drawn at each enable.
    const CarPool* carPool = nullptr;
    // Traffic models by the landscape of the segment a car is spawned on; an entry left empty
    // falls back to carPool. The player's car uses carPool only.
    std::array<const CarPool*, kThemeCount> themeCarPools{};
    platform::Ref<CarAudioController> carAudioController;
    // A traffic car, which decides its own speed; false for the player's car.
    bool controlledByAI = true;
    // Top speed without the boost, in metres per second; a spawned traffic car's is its
    // template's times a factor drawn at the spawn.
    float maxSpeed = 10.0f;
    // Speed gained per second of accelerating, in metres per second squared (times
    // boostMultiplier while boosting).
    float acceleration = 10.0f;
    // Speed lost per second of braking, in metres per second squared.
    float braking = 10.0f;
    // The speed the car is working towards this frame, in metres per second.
    float desiredSpeed = 0.0f;
    // What the last speed step did: sped up, or braked (both false when it held its speed).
    bool accelerate = false;
    bool brake = false;
    // Template of the segment the car is on, refreshed from segmentNumber.
    const MainSegment* segment = nullptr;
    // Authored with the car's templates (Euler degrees) and kept, but no code reads it.
    glm::vec3 DesiredRotation{0.0f};
    platform::RoutineHandle TurnRightCoroutine;
    platform::RoutineHandle TurnLeftCoroutine;
    platform::Ref<platform::SpriteRenderer> TurnRightLight;
    platform::Ref<platform::SpriteRenderer> TurnLeftLight;
    std::vector<platform::Ref<platform::SpriteRenderer>> BrakeLights;
    // Seconds the brake lamps stay lit; keeps falling below 0 while the car does not brake.
    float brakeDisableDelay = 0.0f;
    // The player holds the boost: top speed and acceleration are multiplied by boostMultiplier.
    bool speedBoostEnabled = false;
    // Factor on top speed and acceleration while boosting (no unit).
    float boostMultiplier = 1.66f;
    // A boost reserve in seconds, its cap, and its refill per second: authored with the car's
    // templates and restored on reuse, but the boost is not rationed, so no code reads them.
    float availableBoost = 0.0f;
    float maxBoost = 3.0f;
    float boostRecovery = 0.5f;
    // The model the car wears, a pool instance under the car's object.
    platform::Ref<platform::GameObject> model;
    // A marker a template may name for debugging: its colour shows what limits the car (red: a
    // special-care area, green: something in its danger zone, blue: inside an area). No
    // shipped template names one.
    platform::Ref<platform::GameObject> DebugCube;
    // Speed of the road object that endangers the car; kNoObstacleSpeed when none.
    float obstacleSpeed = 0.0f;
    // Bonus points earned in special-care areas; the player's car spends them every frame.
    float bonusPoints = 0.0f;
    // The zones the car is inside, in the order entered, each with its seconds of compliance.
    std::vector<std::pair<platform::Ref<SpecialCareArea>, float>> specialCareAreas;

    void StuffToDoOnEnable() override;
    void StuffToDoOnUpdate() override;
    void StuffToDoOnDisable() override;
    // Sets desiredSpeed and performs this frame's speed step: the traffic decision here.
    virtual void CalculateInputs();
    virtual void StuffToDoOnTriggerEnter(platform::BoxCollider& other);
    virtual void StuffToDoOnTriggerExit(platform::BoxCollider& other);

    // Refreshes `segment`; a car whose segment has left the window gives its model back to the
    // pool and is destroyed at the end of the frame.
    void UpdateSegment();
    void RideForward();
    void RideBackward();
    // Puts the car at the world position of its road position; heading and scale stay.
    void TeleportToCorrectPosition();
    void PlaceAtSpawn(int32_t segment, float speedFactor, bool forward) override;

    float GetMaxSpeed() const;
    void AddSpeed(float delta);
    void SetSpeed(float value);
    void Accelerate();
    void Brake();
    // One speed step towards desiredSpeed.
    void ChangeSpeed();
    void SetSpeedBoost(bool enabled);

    void AddModel();
    // With captions on, a computer car coming up fast behind the player's car is told.
    void TellIfClosingFromBehind() const;
    // True while some special-care area still limits the car; lowers desiredSpeed to match.
    // With incrementIfTrue it also gathers compliance time and bonus points.
    bool CalculateDesiredSpeedBasedOnSpecialCareAreas(bool incrementIfTrue = false);
    void ClearGarbage();

    void TurnOnBrakeLights();
    void TurnOffBrakeLights();
    void TurnOnTurnLeftLight();
    void TurnOnTurnRightLight();
    void TurnOffTurningLights();
    platform::Routine FlickerTurnLeftLight();
    platform::Routine FlickerTurnRightLight();

    void OnWorldShift(const glm::vec3& delta) override;
    void ReadFields(platform::FieldReader& fields) override;

    // Cars enabled since the program started (the frame figures report it).
    static int64_t enabledCount() { return enabledCount_; }

    // The car's segment has left the window: it goes back to the object pool (or, outside
    // a road, is destroyed) at the end of the frame.
    bool removed() const { return removed_; }
    // Gives the car back to the object pool now, its model first, with every field as its
    // template authored it, so that its next spawn starts as a new instance would. A car that
    // was built without a template is destroyed instead.
    void ReturnToPool();

protected:
    void OnCreated() override;
    void OnTriggerEntered(platform::BoxCollider& other) override;
    void OnTriggerLeft(platform::BoxCollider& other) override;

    // The pool entry a car of this kind drives.
    virtual int32_t ChooseModelIndex(const CarPool& pool) const;
    virtual const CarPool* ChoosePool() const;
    // Only the player's car can commit the stop-zone fault.
    virtual bool IsPlayersCar() const { return false; }

private:
    void PlaceOnRoad();
    void Rename();
    void Remove();
    void RestoreAuthoredFields();
    platform::Routine Flicker(bool left);
    static void SetLamp(platform::Ref<platform::SpriteRenderer>& lamp, bool on);

    // The car's own fields that a template authors and a spawn or a drive changes, listed
    // once, beside the road object's (kPooledFields).
    static constexpr auto kCarPooledFields = std::make_tuple(
        &CarController::controlledByAI, &CarController::maxSpeed, &CarController::acceleration,
        &CarController::braking, &CarController::desiredSpeed, &CarController::accelerate,
        &CarController::brake, &CarController::DesiredRotation, &CarController::brakeDisableDelay,
        &CarController::speedBoostEnabled, &CarController::boostMultiplier,
        &CarController::availableBoost, &CarController::maxBoost, &CarController::boostRecovery,
        &CarController::obstacleSpeed, &CarController::bonusPoints);

    // What a spawn, a drive and the road change, as the template gave them.
    struct AuthoredFields {
        FieldValues<decltype(kPooledFields)> obstacle;
        FieldValues<decltype(kCarPooledFields)> car;
        glm::vec3 colliderSize{0.0f};
        glm::vec3 colliderCenter{0.0f};
    };
    AuthoredFields authored_;
    // What the lamps were last set to, so that a car braking or keeping its lane frame after
    // frame does not reach its lamps and sound at every frame; Unknown whenever the lamps,
    // or the routines that flicker them, may have changed behind the car's back.
    enum class Lamps : uint8_t { Unknown, Lit, Dark };
    Lamps brakeLamps_ = Lamps::Unknown;
    bool indicatorsDark_ = false;
    void ForgetLamps() {
        brakeLamps_ = Lamps::Unknown;
        indicatorsDark_ = false;
    }
    bool removed_ = false;
    static inline int64_t enabledCount_ = 0;
};

}  // namespace game
