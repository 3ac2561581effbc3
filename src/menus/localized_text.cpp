#include "menus/localized_text.h"

#include <string>

#include "localization/localization_manager.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/text.h"

namespace game {

void LocalizedText::ReadFields(platform::FieldReader& fields) {
    // Without the key the id stays unset, and Refresh then leaves the label's own text alone.
    if (!fields.Has("string")) {
        return;
    }
    std::string name;
    fields.Read("string", name);
    string = LocalizationManager::StringToLocalizedString(name);
    if (!string) {
        fields.Fail("string", "no string named \"" + name + "\" in the string table");
    }
}

void LocalizedText::Refresh() {
    platform::Text* label = gameObject().GetComponent<platform::Text>();
    if (label != nullptr && string) {
        label->SetText(Localized(*string));
    }
}

void LocalizedText::RefreshAll(platform::Scene& scene) {
    for (platform::Component* component : scene.components()) {
        auto* text = dynamic_cast<LocalizedText*>(component);
        // Disabled labels can be skipped because OnEnabled refreshes them when they come back.
        if (text != nullptr && text->isActiveAndEnabled()) {
            text->Refresh();
        }
    }
}

}  // namespace game
