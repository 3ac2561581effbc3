/*
 * Runs an endless timed round over a group of lights and their stop lines. Enabling starts the Run
 * routine, which for each step calls one phase method on every light, sets the stop lines through
 * Guard and then waits. With the default durations a round takes 8 + 2.5 + 8 + 1.5 = 20 seconds,
 * and the lines are closed for 9.5 of them.
 */
#include "hazards/traffic_light_cycle.h"

#include <utility>

#include "hazards/traffic_light_controller.h"
#include "platform/template.h"
#include "traffic/interactive_obstacle.h"

namespace game {

void TrafficLightCycle::OnEnabled() {
    StartRoutine(Run());
}

platform::Routine TrafficLightCycle::Run() {
    using Phase = void (TrafficLightController::*)();
    struct Step {
        Phase phase;
        bool stop;
        // A pointer, not a copy, so a duration changed in play counts from the next wait on.
        const float* seconds;
    };
    // The order matters: RedToGreenTranition only adds yellow and relies on the red step before
    // it.
    const Step steps[] = {
        {&TrafficLightController::TurnOnGreenLight, false, &greenSeconds},
        {&TrafficLightController::GreenToRedTranition, false, &yellowSeconds},
        {&TrafficLightController::TurnOnRedLight, true, &redSeconds},
        {&TrafficLightController::RedToGreenTranition, true, &redYellowSeconds},
    };
    for (;;) {
        for (const Step& step : steps) {
            for (const auto& entry : lights) {
                if (TrafficLightController* light = entry.Get()) {
                    (light->*step.phase)();
                }
            }
            // Set before the wait, so lamps and stop lines change together and hold for the whole
            // phase.
            Guard(step.stop);
            co_await platform::seconds(*step.seconds);
        }
    }
}

void TrafficLightCycle::Guard(bool stop) {
    for (const auto& entry : stopLines) {
        if (InteractiveObstacle* line = entry.Get()) {
            line->passable = !stop;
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
        // Written as a negated comparison so that a NaN duration is refused too.
        if (!(seconds > 0.0f)) {
            fields.Fail(key, "expected a phase longer than 0 seconds");
        }
    }
}

}  // namespace game
