#include "menus/main_menu.h"

#include "platform/application.h"
#include "platform/field_reader.h"
#include "progression/account_data.h"

namespace game {

void MainMenu::ReadFields(platform::FieldReader& fields) {
    fields.Read("ExitButton", ExitButton);
}

void MainMenu::AddActions(platform::ScreenActions& actions) {
    actions["QuitApp"] = [] { QuitApp(); };
    actions["StarPlusPlus"] = [] { StarPlusPlus(); };
}

void MainMenu::QuitApp() {
    platform::Application::Quit();
}

void MainMenu::StarPlusPlus() {
    AccountData* account = AccountData::Instance.Get();
    if (account == nullptr) {
        return;
    }
    // Counts to the maximum, not to the number missing: with 4 of 10 stars held it still makes 10
    // calls.
    for (int32_t i = 0; i < AccountData::MaximumNumberOfStars(); ++i) {
        account->StarPlusPlus();
    }
}

}  // namespace game
