/*
 * Switches a traffic light's lamps between its phases. Red, green and the change from green to red
 * each begin with TurnOffEverything, which also ends a running blink, whereas the change from red
 * to green adds yellow to whatever is lit. A light without a yellow lamp blinks green instead, in
 * a routine whose handle is kept in blinkRoutine_.
 */
#include "hazards/traffic_light_controller.h"

#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/render/light.h"
#include "platform/transform.h"

namespace game {

namespace {

constexpr float kBlinkSeconds = 0.5f;

// A lamp's children are its marks (the bar of red, the arrow of green): shown only while it is
// lit, so that a lit lamp reads by its shape as well as by its place and colour.
void Switch(platform::Light& light, bool on) {
    light.SetEnabled(on);
    for (platform::Transform* mark : light.transform().children()) {
        mark->gameObject().SetActive(on);
    }
}

void Switch(const platform::Ref<platform::Light>& lamp, bool on) {
    if (platform::Light* light = lamp.Get()) {
        Switch(*light, on);
    }
}

}  // namespace

void TrafficLightController::TurnOffEverything() {
    // The blink is stopped first, so that it cannot light green again once the lamps are out.
    if (blinkRoutine_) {
        platform::RoutineHandle stopping = blinkRoutine_;  // the handle stays stored
        StopRoutine(stopping);
    }
    Switch(RedLight, false);
    Switch(YellowLight, false);
    Switch(GreenLight, false);
}

void TrafficLightController::TurnOnRedLight() {
    TurnOffEverything();
    Switch(RedLight, true);
}

void TrafficLightController::RedToGreenTranition() {
    // Nothing is put out here, so red and yellow show together only if red was already lit.
    Switch(YellowLight, true);
}

void TrafficLightController::TurnOnGreenLight() {
    TurnOffEverything();
    Switch(GreenLight, true);
}

void TrafficLightController::GreenToRedTranition() {
    TurnOffEverything();
    if (YellowLight) {
        Switch(YellowLight, true);
    } else {
        blinkRoutine_ = StartRoutine(BlinkGreen());
    }
}

// Waits before the first switch: after GreenToRedTranition has put green out, it stays dark for
// 0.5 s, is lit for 0.5 s, and so on. The loop has no end of its own and relies on
// TurnOffEverything to stop it.
platform::Routine TrafficLightController::BlinkGreen() {
    for (;;) {
        co_await platform::seconds(kBlinkSeconds);
        if (platform::Light* green = GreenLight.Get()) {
            Switch(*green, !green->enabled());
        }
    }
}

void TrafficLightController::OnFrame() {
    using platform::Input;
    using platform::KeyCode;
    if (drivenByCycle) {
        return;
    }
    if (Input::GetKeyDown(KeyCode::Alpha1)) {
        TurnOnRedLight();
    }
    if (Input::GetKeyDown(KeyCode::Alpha2)) {
        RedToGreenTranition();
    }
    if (Input::GetKeyDown(KeyCode::Alpha3)) {
        TurnOnGreenLight();
    }
    if (Input::GetKeyDown(KeyCode::Alpha4)) {
        GreenToRedTranition();
    }
}

void TrafficLightController::ReadFields(platform::FieldReader& fields) {
    fields.Read("RedLight", RedLight);
    fields.Read("YellowLight", YellowLight);
    fields.Read("GreenLight", GreenLight);
}

}  // namespace game
