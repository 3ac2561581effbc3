/*
 * Sets up a marker that moves itself each frame, without Move, so its timer stands still.
 */
#include "presentation/player_script.h"

#include "platform/game_object.h"
#include "platform/render/camera.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "presentation/app_settings.h"

namespace game {

void PlayerScript::OnCreated() {
    playerInstance = this;
    SetPosition({0.0f, 1.0f, 0.0f});
    SetCamera();
    // Keeps Move from destroying the marker, whatever its timer says.
    autoDestroy = false;
    // This override replaces the base OnCreated, so the marker has to add itself to the shared
    // list.
    allInGameObjects.push_back(this);
}

void PlayerScript::SetCamera() {
    platform::Camera* camera = platform::Camera::main();
    if (camera == nullptr) {
        return;
    }
    camera->transform().SetParent(&transform(), false);
    camera->transform().SetLocalPosition({0.0f, 3.0f, -2.0f});
}

void PlayerScript::OnFrame() {
    // At speed 4, a frame of 0.02 seconds moves it 0.08 units.
    transform().Translate(transform().forward() * (platform::Time::deltaTime() *
                                                   static_cast<float>(AppSettings::gameSpeed)));
}

}  // namespace game
