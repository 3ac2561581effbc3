#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace game {

class InteractiveObstacle;
class TrafficLightController;

// Drives the traffic lights of one junction or crossing through their phases on game time:
// green, yellow (or blinking green), red, red and yellow, and round again; a light starts
// green each time it is placed, so nothing on a new piece of road stands in the way. While the
// lights show red or red and yellow, the stop lines are impassable: traffic waits at them, and a
// driver who crosses one ends the run with the stop line's fault (CrossingRedLight).
//
// The cycle owns the phase: its lamps and its stop lines change together, whether time moves
// it on or keys 1 to 4 set it (red, red and yellow, green, yellow), after which the cycle runs
// on from the phase set.
class TrafficLightCycle : public platform::Component {
public:
    enum class Phase : int32_t { Green = 0, Yellow = 1, Red = 2, RedYellow = 3 };

    std::vector<platform::Ref<TrafficLightController>> lights;
    // The road objects across the lanes where traffic stops: impassable while red.
    std::vector<platform::Ref<InteractiveObstacle>> stopLines;
    // How long each phase lasts, in seconds of game time.
    float redSeconds = 8.0f;
    float redYellowSeconds = 1.5f;
    float greenSeconds = 8.0f;
    float yellowSeconds = 2.5f;

    Phase phase() const { return phase_; }
    // Shows the phase at once and gives it its whole length.
    void SetPhase(Phase phase);

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnEnabled() override;
    void OnFrame() override;

private:
    platform::Routine Run();
    void Apply();
    float Seconds(Phase phase) const;

    Phase phase_ = Phase::Green;
    platform::RoutineHandle run_;
};

}  // namespace game
