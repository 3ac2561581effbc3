#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

// The screens; also each screen's index in the menu controller's array.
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
    ControlsMenu = 12,
    AccessibilityMenu = 13,
    END = 14
};

inline constexpr int32_t kMenuTypeCount = static_cast<int32_t>(MenuType::END);

// The names templates use for the values, in value order.
inline constexpr std::array<std::string_view, kMenuTypeCount> kMenuTypeNames = {
    "AchievementMenu", "CarMenu",         "InfoMenu",     "InGameUI",
    "MainMenu",        "SettingsMenu",    "TutorialMenu", "PauseMenu",
    "SummaryMenu",     "ConfirmExitMenu", "ReadyMenu",    "EducationalPanelMenu",
    "ControlsMenu", "AccessibilityMenu"};

}  // namespace game
