#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace platform {
class Light;
}

namespace game {

// A traffic light's lamps and its phase operations. Keys 1 to 4 switch the phases of a light
// that stands alone; a light driven by a cycle leaves the keys to the cycle, which moves its
// stop lines with the lamps.
class TrafficLightController : public platform::Component {
public:
    platform::Ref<platform::Light> RedLight;     // lit while enabled
    platform::Ref<platform::Light> YellowLight;  // may be absent
    platform::Ref<platform::Light> GreenLight;
    bool drivenByCycle = false;  // set by the cycle that owns the phase

    void TurnOnRedLight();
    void RedToGreenTranition();
    void TurnOnGreenLight();
    void GreenToRedTranition();

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnFrame() override;

private:
    void TurnOffEverything();
    platform::Routine BlinkGreen();

    platform::RoutineHandle blinkRoutine_;  // the blink routine last started
};

}  // namespace game
