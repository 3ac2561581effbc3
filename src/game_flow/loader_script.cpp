/*
 * Hands a pending scene request to its taker once, and keeps the screen from sleeping.
 */
#include "game_flow/loader_script.h"

#include <utility>

#include "platform/application.h"
#include "platform/template.h"

namespace game {

void LoaderScript::ReadFields(platform::FieldReader& fields) {
    fields.Read("sceneToLoad", sceneToLoad);
}

std::optional<std::string> LoaderScript::TakeRequest() {
    // Reading also empties the slot, so one request cannot be taken twice.
    return std::exchange(request_, std::nullopt);
}

void ApplicationManager::OnStart() {
    platform::Application::SetSleepTimeout(platform::Application::NeverSleep);
}

}  // namespace game
