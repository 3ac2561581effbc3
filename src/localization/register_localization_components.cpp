/*
 * Enters LocalizationManager in the component registry under the name "LocalizationManager"; the
 * registration happens when the function is called.
 */
#include "localization/register_localization_components.h"

#include "localization/localization_manager.h"
#include "platform/component_registry.h"

namespace game {

void RegisterLocalizationComponents() {
    platform::ComponentRegistry::Instance().Register<LocalizationManager>("LocalizationManager");
}

}  // namespace game
