/*
 * Restores the saved language at creation, passes a scene request to the host and keeps the screen
 * awake.
 */
#include "game_flow/loader_script.h"

#include <utility>

#include "localization/saved_language.h"
#include "platform/application.h"
#include "platform/field_reader.h"

namespace game {

void LoaderScript::ReadFields(platform::FieldReader& fields) {
    fields.Read("sceneToLoad", sceneToLoad);
}

void LoaderScript::OnCreated() {
    LoadSavedLanguage();
}

// Emptying the slot while reading it hands each request out once.
std::optional<std::string> LoaderScript::TakeRequest() {
    return std::exchange(request_, std::nullopt);
}

void ApplicationManager::OnStart() {
    platform::Application::SetSleepTimeout(platform::Application::NeverSleep);
}

}  // namespace game
