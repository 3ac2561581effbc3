#include "menus/summary_menu.h"

#include <string>

#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "localization/localization_manager.h"
#include "menus/run_exit.h"
#include "options/player_options.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/ui/text.h"
#include "progression/account_data.h"
#include "progression/progress.h"

namespace game {

void SummaryMenu::ReadFields(platform::FieldReader& fields) {
    fields.Read("progresses", progresses);
    fields.Read("messageText", messageText);
    fields.Read("newCar", newCar);
    fields.Read("slowerTrafficNote", slowerTrafficNote);
}

void SummaryMenu::AddActions(platform::ScreenActions& actions) {
    actions["Restart"] = [this] { Restart(); };
    actions["ShowMainMenu"] = [this] { ShowMainMenu(); };
    actions["ShowCarMenu"] = [this] { ShowCarMenu(); };
}

void SummaryMenu::Show() {
    Menu::Show();
    InitProgresses(progresses, ProgressType::achievementProgress);
    if (platform::GameObject* line = newCar.Get()) {
        line->SetActive(RunUnlockedACar());
    }
    if (platform::Text* note = slowerTrafficNote.Get()) {
        const GameState* state = GameState::Instance.Get();
        const bool slower = state != nullptr && state->slowerTrafficRun;
        note->gameObject().SetActive(slower);
        if (slower) {
            const std::string& text = Localized(LocalizedString::SLOWER_TRAFFIC_STARS);
            const size_t slot = text.find("{0}");
            note->SetText(slot == std::string::npos
                              ? text
                              : text.substr(0, slot) +
                                    std::to_string(PlayerOptions::kSlowerTrafficStars) +
                                    text.substr(slot + 3));
        }
    }
}

bool SummaryMenu::RunUnlockedACar() {
    const GameState* state = GameState::Instance.Get();
    const AccountData* account = AccountData::Instance.Get();
    if (state == nullptr || account == nullptr || state->attract) {
        return false;
    }
    const int32_t startingStars =
        state->startingDistanceStars + state->startingScoreStars + state->startingTimeStars;
    int32_t carsBefore = 0;
    while (startingStars >= AccountData::StarsRequiredForCar(carsBefore + 1)) {
        ++carsBefore;
    }
    return account->unlockedCars > carsBefore;
}

std::optional<LocalizedString> SummaryMenu::LoseReasonString(DangerType dangerType) {
    return GameState::LoseReasonString(dangerType);
}

void SummaryMenu::SetLoseReason(DangerType dangerType) {
    const std::optional<LocalizedString> id = LoseReasonString(dangerType);
    platform::Text* label = messageText.Get();
    const LocalizationManager* strings = LocalizationManager::Instance.Get();
    if (!id || label == nullptr || strings == nullptr) {
        return;
    }
    const GameState* state = GameState::Instance.Get();
    label->SetText(GameState::LoseMessage(
        dangerType, state != nullptr ? state->lastFaultKind : FaultKind::Unspecified));
}

void SummaryMenu::Restart() {
    if (MenuManager* menus = MenuManager::Instance.Get()) {
        menus->Play();
    }
}

void SummaryMenu::ShowMainMenu() {
    LeaveRun();
}

void SummaryMenu::ShowCarMenu() {
    LeaveRun();
    if (MenuManager* menus = MenuManager::Instance.Get()) {
        menus->ShowCarMenu();
    }
}

}  // namespace game
