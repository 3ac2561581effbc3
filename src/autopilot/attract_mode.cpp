#include "autopilot/attract_mode.h"

#include "autopilot/autopilot.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "traffic/player_controller.h"

namespace game {

void AttractMode::OnCreated() {
    Autopilot& pilot = gameObject().AddComponent<Autopilot>();
    pilot.mode = AutopilotMode::Lawful;
    pilot_ = pilot;
}

bool AttractMode::driving() const {
    const GameState* state = GameState::Instance.Get();
    return state != nullptr && state->attract;
}

bool AttractMode::MenuOnShow() {
    const MenuManager* menus = MenuManager::Instance.Get();
    const GameState* state = GameState::Instance.Get();
    if (menus == nullptr || state == nullptr || menus->menuQueue.empty()) {
        return false;
    }
    // A run started by other means than the menus owns the road all the same.
    if (state->isPlaying && !state->attract) {
        return false;
    }
    // Under way, paused or over, the player's run keeps the road and the clock until it is
    // left, whichever screen its pause or summary opened.
    return !menus->RunExists();
}

void AttractMode::OnFrame() {
    keys_.BeginFrame();
    if (!MenuOnShow()) {
        // Whatever it held is let go, so that a drive taken up again starts from no keys, and
        // the car is the player's to steer.
        keys_.ReleaseAllKeys();
        if (PlayerController* car = PlayerController::Instance.Get();
            car != nullptr && car->drivingKeys == &keys_) {
            car->drivingKeys = nullptr;
        }
        if (Autopilot* pilot = pilot_.Get()) {
            pilot->Reset();
        }
        return;
    }
    if (!driving() || DriveOver()) {
        StartDrive();
        return;
    }
    PlayerController* car = PlayerController::Instance.Get();
    if (car != nullptr) {
        car->drivingKeys = &keys_;
    }
    if (Autopilot* pilot = pilot_.Get()) {
        pilot->Drive(keys_);
    }
}

bool AttractMode::DriveOver() {
    const GameState* state = GameState::Instance.Get();
    if (state->isPlaying && PlayerController::Instance.Get() != nullptr) {
        endedFor_ = 0.0f;
        if (state->distance > lastDistance_) {
            lastDistance_ = state->distance;
            standingFor_ = 0.0f;
            return false;
        }
        standingFor_ += platform::Time::deltaTime();
        return standingFor_ >= standstillLimit;
    }
    endedFor_ += platform::Time::unscaledDeltaTime();
    return endedFor_ >= restartDelay;
}

void AttractMode::StartDrive() {
    MenuManager* menus = MenuManager::Instance.Get();
    if (menus == nullptr) {
        return;
    }
    keys_.ReleaseAllKeys();
    if (Autopilot* pilot = pilot_.Get()) {
        pilot->Reset();
    }
    menus->StartAttractDrive();
    if (PlayerController* car = PlayerController::Instance.Get()) {
        car->drivingKeys = &keys_;
    }
    endedFor_ = 0.0f;
    standingFor_ = 0.0f;
    lastDistance_ = 0.0f;
    ++drivesStarted_;
}

void AttractMode::OnLateFrame() {
    // The boost of a passing manoeuvre lights the in-run indicator; over a menu it stays dark.
    const MenuManager* menus = MenuManager::Instance.Get();
    if (menus == nullptr || !driving()) {
        return;
    }
    if (platform::GameObject* indicator = menus->SpeedBoost.Get();
        indicator != nullptr && indicator->activeSelf()) {
        indicator->SetActive(false);
    }
}

AttractMode& AddAttractMode(platform::Scene& scene) {
    return scene.CreateObject("AttractMode").AddComponent<AttractMode>();
}

}  // namespace game
