#pragma once

#include <optional>

#include "localization/localized_string.h"
#include "platform/component.h"

namespace platform {
class Scene;
}

namespace game {

// A fixed label of a screen: writes its string from the string table into the Text on its
// object each time it becomes enabled, so a screen always opens in the language selected then.
class LocalizedText : public platform::Component {
public:
    std::optional<LocalizedString> string;

    void Refresh();
    // Rewrites every enabled label of the scene: after a language change on a screen in view.
    static void RefreshAll(platform::Scene& scene);

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnEnabled() override { Refresh(); }
};

}  // namespace game
