#include "game_flow/loader_script.h"

#include <utility>

#include "platform/application.h"
#include "platform/template.h"
#include "progression/account_data.h"

namespace game {

void LoaderScript::ReadFields(platform::FieldReader& fields) {
    fields.Read("sceneToLoad", sceneToLoad);
}

void LoaderScript::OnCreated() {
    AccountData::LoadLanguage();
}

std::optional<std::string> LoaderScript::TakeRequest() {
    return std::exchange(request_, std::nullopt);
}

void ApplicationManager::OnStart() {
    platform::Application::SetSleepTimeout(platform::Application::NeverSleep);
}

}  // namespace game
