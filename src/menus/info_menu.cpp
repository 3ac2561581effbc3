#include "menus/info_menu.h"

#include "localization/localization_manager.h"
#include "platform/field_reader.h"
#include "platform/ui/text.h"

namespace game {

void InfoMenu::ReadFields(platform::FieldReader& fields) {
    fields.Read("text", text);
}

void InfoMenu::Show() {
    Menu::Show();
    if (platform::Text* label = text.Get()) {
        label->SetText(Localized(LocalizedString::INFO));
    }
}

}  // namespace game
