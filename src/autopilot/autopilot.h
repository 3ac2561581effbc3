#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game_types/danger_type.h"
#include "platform/component.h"
#include "platform/input.h"
#include "platform/ref.h"

namespace game {

class InteractiveObstacle;
class PlayerController;
class SpecialCareArea;

enum class AutopilotMode : uint8_t { Lawful, Reckless };

// A driver for the player's car that sees what a player sees — the road objects ahead with
// their places and states, the zones and their limits, the crossings, the traffic — and drives
// through the keys a player presses. Lawful, it keeps every rule; reckless, it keeps every rule
// but one, and breaks that one as soon as the road allows.
class Autopilot : public platform::Component {
public:
    // The last one created; never cleared.
    static inline platform::Ref<Autopilot> Instance;

    // The faults a reckless driver can be sent after, in the order seeds pick them.
    static constexpr std::array<DangerType, 8> kFaults = {
        DangerType::CollisionWithCar,         DangerType::OvertakingOnDoubleContinous,
        DangerType::HittingRailBlockade,      DangerType::Rails,
        DangerType::CrossingRedLight,         DangerType::NotStoppingBeforeRails,
        DangerType::CrossingLineDuringDanger, DangerType::StoppingBetweenLines};
    static DangerType FaultForSeed(uint64_t seed) { return kFaults[seed % kFaults.size()]; }

    AutopilotMode mode = AutopilotMode::Lawful;
    // The fault a reckless driver provokes.
    DangerType fault = DangerType::CollisionWithCar;
    // Deceleration the planner allows itself, below the car's full braking, so that traffic
    // behind has room.
    float comfortBraking = 7.0f;

    // This frame's decision, pressed into the input state the player's car reads.
    void Drive(platform::InputState& input);
    // Forgets what it held and saw, for a fresh road; the keys it pressed are the caller's to
    // release.
    void Reset();

    // What the last decision aimed at (for tests and diagnostics).
    float targetSpeed() const { return targetSpeed_; }
    int32_t targetLane() const { return targetLane_; }

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnCreated() override { Instance = this; }

private:
    struct Plan;
    struct View;
    void Look(const PlayerController& car, Plan& plan);
    void Press(platform::InputState& input, bool brake, bool boost, int32_t laneStep);
    // A dash reaches this closing barrier, `distance` ahead, before its arm starts to fall.
    bool DashBeatsBarrier(const InteractiveObstacle& barrier, float distance, float speed);

    float targetSpeed_ = 0.0f;
    int32_t targetLane_ = 0;
    bool braking_ = false;
    bool boosting_ = false;
    platform::KeyCode laneKey_ = platform::KeyCode::None;
    // The stop zone in which the car last came to a standstill: from there it may go on.
    platform::Ref<SpecialCareArea> stoppedAt_;
    // The closing barrier last seen ahead, and the game time at which it was first seen so.
    platform::Ref<InteractiveObstacle> closingBarrier_;
    float closingSince_ = 0.0f;
};

// Feeds the autopilot's keys to the engine; with an inner backend (a window) it takes the
// window's size, focus and quit from it, and none of its keys or touches.
class AutopilotInput : public platform::IInputBackend {
public:
    explicit AutopilotInput(platform::IInputBackend* inner = nullptr) : inner_(inner) {}
    void Poll(platform::InputState& state) override;

private:
    platform::IInputBackend* inner_;
    platform::InputState scratch_;
};

}  // namespace game
