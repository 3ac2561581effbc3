#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace platform {
class Light;
}

namespace game {

// A traffic light's lamps and its phase operations; keys 1 to 4 switch the phases.
class TrafficLightController : public platform::Component {
public:
    platform::Ref<platform::Light> RedLight;     // lit while enabled
    platform::Ref<platform::Light> YellowLight;  // may be absent
    platform::Ref<platform::Light> GreenLight;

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
