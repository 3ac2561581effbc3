#include "localization/saved_language.h"

#include <cstdint>

#include "localization/localization_manager.h"
#include "platform/preferences.h"
#include "platform/system_locale.h"

namespace game {

void LoadSavedLanguage() {
    if (!platform::Preferences::HasKey(kSavedLanguageKey)) {
        LocalizationManager::ChangeLanguage(platform::SystemLanguage() == "pl" ? Language::PL
                                                                               : Language::EN);
        return;
    }
    // Any other number would turn every text on screen into the error text.
    const auto stored = static_cast<Language>(platform::Preferences::GetInt(kSavedLanguageKey));
    if (stored == Language::EN || stored == Language::PL) {
        LocalizationManager::ChangeLanguage(stored);
    }
}

}  // namespace game
