/*
 * Stages the look at a fault by marking a place, drawing the camera back and slowing the clock;
 * clearing undoes the first two and leaves the time scale to its caller.
 */
#include "game_flow/fault_view.h"

#include "game_flow/game_state.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "presentation/camera_script.h"
#include "presentation/fault_marker.h"
#include "presentation/player_car.h"

namespace game {

void BeginFaultView() {
    const GameState* state = GameState::Instance.Get();
    if (state != nullptr && state->faultPlace) {
        FaultMarker::Show(*state->faultPlace);
    } else if (const platform::Transform* car = PlayerCar::Find()) {
        // With neither a named place nor a car there is no mark, but the camera and clock still
        // change.
        FaultMarker::Show(car->position());
    }
    if (CameraScript* camera = CameraScript::Instance.Get()) {
        camera->pullBack = kFaultViewPullBack;
    }
    platform::Time::SetTimeScale(kFaultViewTimeScale);
}

void ClearFaultView() {
    FaultMarker::Hide();
    if (CameraScript* camera = CameraScript::Instance.Get()) {
        camera->pullBack = 0.0f;
    }
}

}  // namespace game
