#include "menus/register_menus_components.h"

#include "audio/audio_manager.h"
#include "localization/localization_manager.h"
#include "menus/in_game_ui.h"
#include "menus/pause_menu.h"
#include "menus/plain_menu.h"
#include "menus/summary_menu.h"
#include "platform/template.h"
#include "progression/account_data.h"
#include "progression/achievement_pop_up_manager.h"
#include "progression/progress.h"

namespace game {

void RegisterMenusComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<InGameUI>("InGameUI");
    registry.Register<PauseMenu>("PauseMenu");
    registry.Register<SummaryMenu>("SummaryMenu");
    registry.Register<PlainMenu>("PlainMenu");
    // Stand-ins until the modules that own them arrive; their own registrations replace these.
    registry.Register<AccountData>("AccountData");
    registry.Register<AudioManager>("AudioManager");
    registry.Register<LocalizationManager>("LocalizationManager");
    registry.Register<Progress>("Progress");
    registry.Register<AchievementPopUpManager>("AchievementPopUpManager");
}

}  // namespace game
