/*
 * Shows and hides a screen by switching its object, and binds its buttons at creation.
 */
#include "game_flow/menu.h"

#include "game_flow/menu_manager.h"
#include "platform/game_object.h"

namespace game {

void Menu::Show() {
    gameObject().SetActive(true);
}

void Menu::Hide() {
    gameObject().SetActive(false);
}

void Menu::OnCreated() {
    platform::ScreenActions actions = MenuManager::ButtonActions();
    // The list already holds the controller's actions when the screen adds its own.
    AddActions(actions);
    platform::BindScreenActions(gameObject(), actions);
    if (!initialized) {
        Init();
    }
}

}  // namespace game
