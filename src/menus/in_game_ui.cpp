/*
 * Turns button actions of the in-run screen into calls on the input and menu managers. A press
 * goes through a manager method, while a release clears the matching touch flag directly. The
 * managers are looked up on each action, so a press with no manager present does nothing.
 */
#include "menus/in_game_ui.h"

#include "game_flow/menu_manager.h"
#include "platform/application.h"
#include "platform/game_object.h"
#include "platform/template.h"
#include "traffic/input_manager.h"

namespace game {

void InGameUI::ReadFields(platform::FieldReader& fields) {
    fields.Read("LeftPedal", LeftPedal);
    fields.Read("RightPedal", RightPedal);
    fields.Read("disableUIOnWindows", disableUIOnWindows);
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

void InGameUI::Hide() {
    Menu::Hide();
    // A pedal still held when the screen goes away may never report its release, so both flags are
    // cleared here. This needs only the input manager, not the object just deactivated.
    RightRelease();
    LeftRelease();
}

}  // namespace game
