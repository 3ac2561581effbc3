/*
 * Ties the names "GameState", "MenuManager", "LoaderScript" and "ApplicationManager" to their
 * component classes in the one shared registry, so it must run before the registry is asked for
 * them.
 */
#include "game_flow/register_game_flow_components.h"

#include "game_flow/game_state.h"
#include "game_flow/loader_script.h"
#include "game_flow/menu_manager.h"
#include "platform/component_registry.h"

namespace game {

void RegisterGameFlowComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<GameState>("GameState");
    registry.Register<MenuManager>("MenuManager");
    registry.Register<LoaderScript>("LoaderScript");
    registry.Register<ApplicationManager>("ApplicationManager");
}

}  // namespace game
