// STAND-IN: owned by run; replaced at merge
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace game {

enum class MenuType : int32_t {
    AchievementMenu = 0,
    CarMenu = 1,
    InfoMenu = 2,
    InGameUI = 3,
    MainMenu = 4,
    SettingsMenu = 5,
    TutorialMenu = 6,
    PauseMenu = 7,
    SummaryMenu = 8,
    ConfirmExitMenu = 9,
    ReadyMenu = 10,
    EducationalPanelMenu = 11,
    END = 12,
};

class MenuManager : public platform::Component {
public:
    static inline platform::Ref<MenuManager> Instance;

    std::vector<MenuType> menuQueue;

    MenuType LastInQueue() const { return menuQueue.back(); }

protected:
    void OnCreated() override { Instance = platform::Ref<MenuManager>(this); }
};

}  // namespace game
