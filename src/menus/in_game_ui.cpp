#include "menus/in_game_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game_flow/menu_manager.h"
#include "platform/application.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/ui/text.h"
#include "traffic/input_manager.h"
#include "traffic/player_controller.h"
#include "traffic/special_care_area.h"

namespace game {

void InGameUI::ReadFields(platform::FieldReader& fields) {
    fields.Read("LeftPedal", LeftPedal);
    fields.Read("RightPedal", RightPedal);
    fields.Read("disableUIOnWindows", disableUIOnWindows);
    fields.Read("speedText", speedText);
    fields.Read("limitSign", limitSign);
    fields.Read("limitText", limitText);
}

void InGameUI::AddActions(platform::ScreenActions& actions) {
    actions["LeftPress"] = [this] { LeftPress(); };
    actions["RightPress"] = [this] { RightPress(); };
    actions["LeftRelease"] = [this] { LeftRelease(); };
    actions["RightRelease"] = [this] { RightRelease(); };
    actions["PauseMenu"] = [this] { PauseMenu(); };
}

void InGameUI::LeftPress() {
    if (InputManager* input = InputManager::Instance.Get()) {
        input->LeftTouchPress();
    }
}

void InGameUI::RightPress() {
    if (InputManager* input = InputManager::Instance.Get()) {
        input->RightTouchPress();
    }
}

void InGameUI::LeftRelease() {
    if (InputManager* input = InputManager::Instance.Get()) {
        input->LeftTouch = false;
    }
}

void InGameUI::RightRelease() {
    if (InputManager* input = InputManager::Instance.Get()) {
        input->RightTouch = false;
    }
}

void InGameUI::PauseMenu() {
    if (MenuManager* menus = MenuManager::Instance.Get()) {
        menus->ShowPauseMenu();
    }
}

void InGameUI::Init() {
    Menu::Init();
    // False only when the flag is set and the build is Desktop; clearing the flag keeps the pedals
    // on desktop, and other builds show them whatever the flag says.
    const bool shown =
        !(disableUIOnWindows && platform::Application::buildKind() == platform::BuildKind::Desktop);
    for (const auto& pedal : {LeftPedal, RightPedal}) {
        if (platform::GameObject* object = pedal.Get()) {
            object->SetActive(shown);
        }
    }
}

int32_t InGameUI::SpeedInKmh(float unitsPerSecond) {
    return static_cast<int32_t>(std::lround(std::max(unitsPerSecond, 0.0f) * 3.6f));
}

int32_t InGameUI::LimitInKmh(float unitsPerSecond) {
    return 5 * static_cast<int32_t>(std::lround(std::max(unitsPerSecond, 0.0f) * 3.6f / 5.0f));
}

std::optional<float> InGameUI::LimitInForce(const CarController& car) {
    std::optional<float> limit;
    for (const auto& [areaRef, seconds] : car.specialCareAreas) {
        const SpecialCareArea* area = areaRef.Get();
        if (area != nullptr && seconds < area->SlowDuration) {
            limit = std::min(limit.value_or(area->SpeedLimit), area->SpeedLimit);
        }
    }
    return limit;
}

void InGameUI::ShowSpeed(const CarController& car) {
    char buffer[24];
    const int32_t speed = SpeedInKmh(car.speed);
    if (speed != shownSpeed) {
        shownSpeed = speed;
        if (platform::Text* label = speedText.Get()) {
            std::snprintf(buffer, sizeof buffer, "%d km/h", speed);
            label->SetText(buffer);
        }
    }
    const std::optional<float> limit = LimitInForce(car);
    const int32_t shown = limit ? std::max(LimitInKmh(*limit), 5) : 0;
    if (shown == shownLimit) {
        return;
    }
    shownLimit = shown;
    if (platform::GameObject* sign = limitSign.Get()) {
        sign->SetActive(shown > 0);
    }
    if (platform::Text* label = limitText.Get(); label != nullptr && shown > 0) {
        std::snprintf(buffer, sizeof buffer, "%d", shown);
        label->SetText(buffer);
    }
}

void InGameUI::OnUpdate() {
    if (const PlayerController* car = PlayerController::Instance.Get()) {
        ShowSpeed(*car);
    }
}

void InGameUI::Hide() {
    Menu::Hide();
    // A pedal still held when the screen goes away may never report its release, so both flags are
    // cleared here. This needs only the input manager, not the object just deactivated.
    RightRelease();
    LeftRelease();
}

}  // namespace game
