/*
 * Gives a plain screen its one action, accepting an exit; exitType is read at the press, not at
 * binding, so one binding serves both kinds.
 */
#include "menus/plain_menu.h"

#include "game_flow/menu_manager.h"
#include "platform/application.h"

namespace game {

void PlainMenu::AddActions(platform::ScreenActions& actions) {
    actions["AcceptExit"] = [] {
        MenuManager* menus = MenuManager::Instance.Get();
        if (menus == nullptr) {
            return;
        }
        if (menus->exitType == MenuManager::ExitType::exit_game) {
            platform::Application::Quit();
        } else {
            menus->LeaveRun();
        }
    };
}

}  // namespace game
