/*
 * Steps a group of traffic lights through four phases on a timer and keeps their stop lines in
 * step. The shared state is phase_: SetPhase writes it at once, Run advances it after each wait,
 * and both then call Apply, which passes it to the lamps and the lines. Enabling takes the lights
 * over from their own key handling and starts at green.
 */
#include "hazards/traffic_light_cycle.h"

#include <utility>

#include "hazards/traffic_light_controller.h"
#include "platform/field_reader.h"
#include "platform/input.h"
#include "traffic/interactive_obstacle.h"

namespace game {

namespace {

using Phase = TrafficLightCycle::Phase;

Phase After(Phase phase) {
    // Relies on the values of Phase being 0 to 3 in running order: RedYellow gives (3 + 1) % 4 =
    // 0, which is Green.
    return static_cast<Phase>((static_cast<int32_t>(phase) + 1) % 4);
}

bool Stops(Phase phase) {
    return phase == Phase::Red || phase == Phase::RedYellow;
}

}  // namespace

void TrafficLightCycle::OnEnabled() {
    for (const auto& entry : lights) {
        if (TrafficLightController* light = entry.Get()) {
            // Without this the light would also answer keys 1 to 4 by itself, apart from the stop
            // lines.
            light->drivenByCycle = true;
        }
    }
    SetPhase(Phase::Green);
}

void TrafficLightCycle::SetPhase(Phase phase) {
    // An old routine left waiting would move the new phase on too early: green set again 7 s into
    // its 8 s would last 1 s more instead of a fresh 8 s.
    if (run_) {
        StopRoutine(run_);
    }
    phase_ = phase;
    Apply();
    run_ = StartRoutine(Run());
}

platform::Routine TrafficLightCycle::Run() {
    for (;;) {
        // The phase is looked up as each wait begins, so SetPhase has to store it before it starts
        // this routine.
        co_await platform::seconds(Seconds(phase_));
        phase_ = After(phase_);
        Apply();
    }
}

void TrafficLightCycle::Apply() {
    for (const auto& entry : lights) {
        TrafficLightController* light = entry.Get();
        if (light == nullptr) {
            continue;
        }
        switch (phase_) {
            case Phase::Green:
                light->TurnOnGreenLight();
                break;
            case Phase::Yellow:
                light->GreenToRedTranition();
                break;
            case Phase::Red:
                light->TurnOnRedLight();
                break;
            case Phase::RedYellow:
                // Red has to come first, since TurnOnRedLight puts yellow out.
                light->TurnOnRedLight();
                light->RedToGreenTranition();
                break;
        }
    }
    for (const auto& entry : stopLines) {
        if (InteractiveObstacle* line = entry.Get()) {
            // Yellow still lets traffic through and is only flagged. With the default lengths the
            // lines are closed for 8 + 1.5 = 9.5 s of each 20 s round.
            line->passable = !Stops(phase_);
            line->showsAmber = phase_ == Phase::Yellow;
        }
    }
}

float TrafficLightCycle::Seconds(Phase phase) const {
    switch (phase) {
        case Phase::Green:
            return greenSeconds;
        case Phase::Yellow:
            return yellowSeconds;
        case Phase::Red:
            return redSeconds;
        case Phase::RedYellow:
            return redYellowSeconds;
    }
    return greenSeconds;
}

void TrafficLightCycle::OnFrame() {
    using platform::Input;
    using platform::KeyCode;
    // In the order of the keys, so that two pressed together end on the higher one.
    const std::pair<KeyCode, Phase> keys[] = {{KeyCode::Alpha1, Phase::Red},
                                              {KeyCode::Alpha2, Phase::RedYellow},
                                              {KeyCode::Alpha3, Phase::Green},
                                              {KeyCode::Alpha4, Phase::Yellow}};
    for (const auto& [key, phase] : keys) {
        // A key for the phase already showing also goes through SetPhase and so restarts its time.
        if (Input::GetKeyDown(key)) {
            SetPhase(phase);
        }
    }
}

void TrafficLightCycle::ReadFields(platform::FieldReader& fields) {
    fields.Read("lights", lights);
    fields.Read("stopLines", stopLines);
    fields.Read("redSeconds", redSeconds);
    fields.Read("redYellowSeconds", redYellowSeconds);
    fields.Read("greenSeconds", greenSeconds);
    fields.Read("yellowSeconds", yellowSeconds);
    // A phase of no length would switch the lamps every frame.
    const std::pair<const char*, float> durations[] = {{"redSeconds", redSeconds},
                                                       {"redYellowSeconds", redYellowSeconds},
                                                       {"greenSeconds", greenSeconds},
                                                       {"yellowSeconds", yellowSeconds}};
    for (const auto& [key, seconds] : durations) {
        // Written as a negation so that NaN, for which the comparison is false, is refused as
        // well.
        if (!(seconds > 0.0f)) {
            fields.Fail(key, "expected a phase longer than 0 seconds");
        }
    }
}

}  // namespace game
