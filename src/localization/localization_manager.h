// STAND-IN: owned by progress; replaced at merge
#pragma once

#include <string>

#include "localization/localized_string.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace game {

class LocalizationManager : public platform::Component {
public:
    static inline platform::Ref<LocalizationManager> Instance;
    static inline Language selectedLanguage = Language::PL;

    static void ChangeLanguage(Language language) { selectedLanguage = language; }
    // The real table reads strings.csv; this one names the identifier, so tests can tell which
    // string was asked for.
    std::string GetString(LocalizedString id) const {
        return std::string(selectedLanguage == Language::EN ? "en:" : "pl:") +
               std::to_string(static_cast<int32_t>(id));
    }

protected:
    void OnCreated() override { Instance = this; }
};

}  // namespace game
