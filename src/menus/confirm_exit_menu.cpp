#include "menus/confirm_exit_menu.h"

#include <functional>

#include "audio/audio_manager.h"
#include "game_flow/menu_manager.h"
#include "localization/localization_manager.h"
#include "menus/run_exit.h"
#include "platform/application.h"
#include "platform/field_reader.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game {

void ConfirmExitMenu::ReadFields(platform::FieldReader& fields) {
    fields.Read("acceptButton", acceptButton);
    fields.Read("text", text);
}

void ConfirmExitMenu::Show() {
    Menu::Show();
    platform::Button* accept = acceptButton.Get();
    const MenuManager* menus = MenuManager::Instance.Get();
    if (accept == nullptr || menus == nullptr) {
        return;
    }
    accept->onClick.RemoveAllListeners();
    const bool leaveGame = menus->exitType == MenuManager::ExitType::exit_game;
    if (platform::Text* question = text.Get()) {
        question->SetText(
            Localized(leaveGame ? LocalizedString::EXIT_GAME : LocalizedString::LEAVE_RUN));
    }
    std::function<void()> action;
    if (leaveGame) {
        action = [] { platform::Application::Quit(); };
    } else {
        action = [] { LeaveRun(); };
    }
    accept->onClick.AddListener(std::move(action));
    // Clearing the listeners took the click sound every other button makes; it comes back.
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->AddOnClickAudioToButton(*accept);
    }
}

}  // namespace game
