#pragma once

#include "game_flow/menu.h"
#include "platform/ref.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace game {

// Asks whether to leave the run or the game, as the menu controller's exitType says, and
// gives the accept button that one action alone.
class ConfirmExitMenu : public Menu {
public:
    platform::Ref<platform::Button> acceptButton;
    platform::Ref<platform::Text> text;

    void Show() override;

    void ReadFields(platform::FieldReader& fields) override;
};

}  // namespace game
