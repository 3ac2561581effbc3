// STAND-IN: owned by run; replaced at merge
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace game {

class MenuManager : public platform::Component {
public:
    static inline platform::Ref<MenuManager> Instance;

    platform::Ref<platform::GameObject> SpeedBoost;

protected:
    void OnCreated() override { Instance = this; }
};

}  // namespace game
