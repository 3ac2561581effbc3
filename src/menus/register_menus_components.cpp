#include "menus/register_menus_components.h"

#include "audio/register_audio_components.h"
#include "localization/register_localization_components.h"
#include "menus/accessibility_menu.h"
#include "menus/achievement_menu.h"
#include "menus/car_menu.h"
#include "menus/car_selection.h"
#include "menus/confirm_exit_menu.h"
#include "menus/controls_menu.h"
#include "menus/educational_panel_menu.h"
#include "menus/in_game_ui.h"
#include "menus/info_menu.h"
#include "menus/localized_text.h"
#include "menus/main_menu.h"
#include "menus/menu_keys.h"
#include "menus/pause_menu.h"
#include "menus/plain_menu.h"
#include "menus/ready_menu.h"
#include "menus/settings_menu.h"
#include "menus/summary_menu.h"
#include "menus/tutorial_menu.h"
#include "menus/tutorial_mini_menu.h"
#include "platform/component_registry.h"
#include "progression/register_progression_components.h"

namespace game {

void RegisterMenusComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<InGameUI>("InGameUI");
    registry.Register<PauseMenu>("PauseMenu");
    registry.Register<SummaryMenu>("SummaryMenu");
    // A screen with no behaviour of its own; every shipped layout has its own class, and tests
    // and new layouts start from this one.
    registry.Register<PlainMenu>("PlainMenu");
    registry.Register<MainMenu>("MainMenu");
    registry.Register<SettingsMenu>("SettingsMenu");
    registry.Register<ControlsMenu>("ControlsMenu");
    registry.Register<MenuKeys>("MenuKeys");
    registry.Register<AccessibilityMenu>("AccessibilityMenu");
    registry.Register<InfoMenu>("InfoMenu");
    registry.Register<ReadyMenu>("ReadyMenu");
    registry.Register<ConfirmExitMenu>("ConfirmExitMenu");
    registry.Register<CarMenu>("CarMenu");
    registry.Register<CarSelection>("CarSelection");
    registry.Register<AchievementMenu>("AchievementMenu");
    registry.Register<TutorialMenu>("TutorialMenu");
    registry.Register<TutorialMiniMenu>("TutorialMiniMenu");
    registry.Register<EducationalPanelMenu>("EducationalPanelMenu");
    registry.Register<LocalizedText>("LocalizedText");
    // The screens' layouts name components of the modules below, so that the screens load with
    // this registration alone; each module registers its own, once however often it is asked.
    RegisterAudioComponents();
    RegisterLocalizationComponents();
    RegisterProgressionComponents();
}

}  // namespace game
