/*
 * Binds the pause screen's named actions to methods that pass the request to the menu controller,
 * and do nothing when there is none. Showing the screen runs the base Show first and then sets up
 * the progress widgets as plain bars. Going to the main screen takes the shared LeaveRun.
 */
#include "menus/pause_menu.h"

#include "game_flow/menu_manager.h"
#include "menus/run_exit.h"
#include "platform/field_reader.h"
#include "platform/ui/text.h"
#include "progression/progress.h"

namespace game {

void PauseMenu::ReadFields(platform::FieldReader& fields) {
    fields.Read("progresses", progresses);
    fields.Read("MessageText", MessageText);
}

void PauseMenu::AddActions(platform::ScreenActions& actions) {
    actions["Resume"] = [this] { Resume(); };
    actions["ShowSettingsMenu"] = [this] { ShowSettingsMenu(); };
    actions["Restart"] = [this] { Restart(); };
    actions["ShowMainMenu"] = [this] { ShowMainMenu(); };
}

void PauseMenu::Show() {
    Menu::Show();
    InitProgresses(progresses, ProgressType::progressBar);
}

void PauseMenu::Resume() {
    if (MenuManager* menus = MenuManager::Instance.Get()) {
        menus->Resume();
    }
}

void PauseMenu::ShowSettingsMenu() {
    if (MenuManager* menus = MenuManager::Instance.Get()) {
        menus->ShowMenu(MenuType::SettingsMenu);
    }
}

void PauseMenu::Restart() {
    if (MenuManager* menus = MenuManager::Instance.Get()) {
        // A restart goes straight to Play, without the LeaveRun that ShowMainMenu calls.
        menus->Play();
    }
}

void PauseMenu::ShowMainMenu() {
    LeaveRun();
}

}  // namespace game
