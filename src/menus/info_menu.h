#pragma once

#include "game_flow/menu.h"
#include "platform/ref.h"

namespace platform {
class Text;
}

namespace game {

// One page of rich text about the game.
class InfoMenu : public Menu {
public:
    platform::Ref<platform::Text> text;

    void Show() override;

    void ReadFields(platform::FieldReader& fields) override;
};

}  // namespace game
