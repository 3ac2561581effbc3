/*
 * Registers the localization manager's type with the platform's component registry under a string
 * name.
 */
#include "localization/register_localization_components.h"

#include "localization/localization_manager.h"
#include "platform/template.h"

namespace game {

void RegisterLocalizationComponents() {
    platform::ComponentRegistry::Instance().Register<LocalizationManager>("LocalizationManager");
}

}  // namespace game
