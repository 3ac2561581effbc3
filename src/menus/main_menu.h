#pragma once

#include "game_flow/menu.h"
#include "platform/ref.h"

namespace platform {
class GameObject;
}

namespace game {

// The top-level screen: play, cars, stars, tutorial, settings, about and quitting.
class MainMenu : public Menu {
public:
    platform::Ref<platform::GameObject> ExitButton;  // placed in the scene; left as it is

    void Init() override { initialized = true; }
    static void QuitApp();
    // Awards every star still missing, each with its pop-up, sound and stored entry; only a
    // hidden developer control calls it.
    static void StarPlusPlus();

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void AddActions(platform::ScreenActions& actions) override;
};

}  // namespace game
