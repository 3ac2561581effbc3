#pragma once

#include "game_flow/menu.h"

namespace game {

// A screen with nothing of its own beyond what its template shows: a title and buttons bound
// to the menu controller. As an exit confirmation, "AcceptExit" quits the game or leaves the
// run as the controller's exitType says.
class PlainMenu : public Menu {
protected:
    void AddActions(platform::ScreenActions& actions) override;
};

}  // namespace game
