/*
 * Runs the screen after a run: it fills in the results, explains the fault and can play the last
 * moments again. Show sets up the widgets and decides which optional lines appear, from the game
 * state and the account. While a replay runs, ShowWatching swaps the card for the banner, and the
 * replay's callback swaps them back. Methods that need a manager or a label check for it first and
 * skip that part when it is absent.
 */
#include "menus/summary_menu.h"

#include <string>

#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "game_flow/watch_again.h"
#include "localization/localization_manager.h"
#include "menus/run_exit.h"
#include "options/player_options.h"
#include "menus/tutorial_menu.h"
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
    fields.Read("card", card);
    fields.Read("watchBanner", watchBanner);
    fields.Read("watchRule", watchRule);
    fields.Read("watchAgainButton", watchAgainButton);
}

void SummaryMenu::AddActions(platform::ScreenActions& actions) {
    actions["Restart"] = [this] { Restart(); };
    actions["ShowMainMenu"] = [this] { ShowMainMenu(); };
    actions["ShowCarMenu"] = [this] { ShowCarMenu(); };
    actions["WatchAgain"] = [this] { WatchAgain(); };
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
            // Puts the star limit in place of the three characters "{0}". In "Up to {0} stars" the
            // slot is 6, so the text before it is kept and the rest resumes at 9. A string without
            // the slot is shown whole.
            const size_t slot = text.find("{0}");
            note->SetText(slot == std::string::npos
                              ? text
                              : text.substr(0, slot) +
                                    std::to_string(PlayerOptions::kSlowerTrafficStars) +
                                    text.substr(slot + 3));
        }
    }
    // Takes the state from the replay itself, so that showing the screen during one keeps the
    // banner up.
    ShowWatching(game::WatchAgain::Instance().active());
}

void SummaryMenu::ShowWatching(bool watching) {
    if (platform::GameObject* shown = card.Get()) {
        shown->SetActive(!watching);
    }
    if (platform::GameObject* shown = watchBanner.Get()) {
        shown->SetActive(watching);
    }
    if (platform::GameObject* button = watchAgainButton.Get()) {
        button->SetActive(game::WatchAgain::Available());
    }
    if (MenuManager* menus = MenuManager::Instance.Get()) {
        // The controller's overlay follows the card, so neither covers the road during a replay.
        if (platform::GameObject* overlay = menus->Overlay.Get()) {
            overlay->SetActive(!watching);
        }
    }
}

std::optional<LocalizedString> SummaryMenu::RuleString(DangerType dangerType) {
    for (const TutorialMenu::Rule& rule : TutorialMenu::kRules) {
        if (rule.fault == dangerType) {
            return rule.text;
        }
    }
    return std::nullopt;
}

void SummaryMenu::WatchAgain() {
    const GameState* state = GameState::Instance.Get();
    const LocalizationManager* strings = LocalizationManager::Instance.Get();
    if (state == nullptr || !game::WatchAgain::Available()) {
        return;
    }
    // The label is set even when no rule matches the fault, so that an earlier rule's text doesn't
    // stay on the banner.
    if (platform::Text* label = watchRule.Get()) {
        const std::optional<LocalizedString> rule = RuleString(state->lastDangerType);
        label->SetText(rule && strings != nullptr ? strings->GetString(*rule) : std::string());
    }
    // The callback holds a Ref and tests it instead of capturing a bare this; if the screen can no
    // longer be reached, it does nothing.
    const platform::Ref<SummaryMenu> self(this);
    const bool started = game::WatchAgain::Instance().Start([self] {
        if (SummaryMenu* summary = self.Get()) {
            summary->ShowWatching(false);
        }
    });
    // The card stays up when the replay doesn't start.
    if (started) {
        ShowWatching(true);
    }
}

bool SummaryMenu::RunUnlockedACar() {
    const GameState* state = GameState::Instance.Get();
    const AccountData* account = AccountData::Instance.Get();
    if (state == nullptr || account == nullptr || state->attract) {
        return false;
    }
    // Counts the cars that the stars held before the run already paid for, then compares with the
    // cars unlocked now. If the thresholds for 1 and 2 were 5 and 12, 7 starting stars would give
    // carsBefore 1, and unlockedCars of 2 would mean a new car. The loop ends at the first
    // threshold above the starting stars.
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
    // A fault without a message leaves the label's present text alone.
    if (!id || label == nullptr || strings == nullptr) {
        return;
    }
    const GameState* state = GameState::Instance.Get();
    // Without a game state the message is built for an unspecified kind of fault.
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
    // LeaveRun comes first because it ends on the main screen; the car screen is then opened over
    // that result.
    LeaveRun();
    if (MenuManager* menus = MenuManager::Instance.Get()) {
        menus->ShowCarMenu();
    }
}

}  // namespace game
