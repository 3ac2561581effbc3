#pragma once

#include "game_flow/menu.h"

namespace game {

// The screen before a run; everything it shows comes from its template.
class ReadyMenu : public Menu {
public:
    void Init() override { initialized = true; }
    void Show() override { Menu::Show(); }
};

}  // namespace game
