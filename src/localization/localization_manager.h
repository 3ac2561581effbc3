// STAND-IN: owned by progress; replaced at merge
#pragma once

#include <string>

#include "localization/localized_string.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace game {

// Hands out display text by identifier. Callers reach the live component through Instance, while
// the language choice is static and so does not depend on an instance existing.
class LocalizationManager : public platform::Component {
public:
    // Holds the manager whose OnCreated ran last, so code that runs before one has been created
    // must be ready to find nothing here.
    static inline platform::Ref<LocalizationManager> Instance;
    static inline Language selectedLanguage = Language::PL;

    static void ChangeLanguage(Language language) { selectedLanguage = language; }
    // The real table reads strings.csv; this one knows the fault messages in English and
    // names any other identifier.
    std::string GetString(LocalizedString id) const {
        // The eight game-over identifiers have their own sentence. The default turns the others
        // into their number, so MENU (9) gives "string 9" and the result is not empty for any
        // identifier.
        switch (id) {
            case LocalizedString::GAME_OVER_OVERTAKING:
                return "Never overtake across a double continuous line!";
            case LocalizedString::GAME_OVER_CROSSING_STOPPING:
                return "Never stop on the tracks!";
            case LocalizedString::GAME_OVER_CRASH:
                return "You crashed into another car!";
            case LocalizedString::GAME_OVER_CROSSING_CRASH:
                return "You drove into a closed barrier!";
            case LocalizedString::GAME_OVER_TRAFFIC_LIGHTS:
                return "You drove through a red light!";
            case LocalizedString::GAME_OVER_STOP_SIGN:
                return "Stop before the tracks at a stop sign!";
            case LocalizedString::GAME_OVER_CROSSED_LINE:
                return "The crossing was closed!";
            case LocalizedString::GAME_OVER_STOPPING_BETWEEN_LINES:
                return "Never stop where stopping is forbidden!";
            default:
                return "string " + std::to_string(static_cast<int32_t>(id));
        }
    }

protected:
    // A manager created later replaces the earlier one in Instance.
    void OnCreated() override { Instance = this; }
};

}  // namespace game
