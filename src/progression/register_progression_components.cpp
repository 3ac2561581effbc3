/*
 * Registers four progression components with the shared registry, each under a string equal to its
 * class name; adding another takes an include above and a Register call in this function.
 */
#include "progression/register_progression_components.h"

#include "platform/component_registry.h"
#include "progression/account_data.h"
#include "progression/achievement.h"
#include "progression/achievement_pop_up_manager.h"
#include "progression/progress.h"

namespace game {

void RegisterProgressionComponents() {
    platform::ComponentRegistry& registry = platform::ComponentRegistry::Instance();
    registry.Register<AccountData>("AccountData");
    registry.Register<Achievement>("Achievement");
    registry.Register<AchievementPopUpManager>("AchievementPopUpManager");
    registry.Register<Progress>("Progress");
}

}  // namespace game
