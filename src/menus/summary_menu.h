#pragma once

#include <optional>
#include <vector>

#include "game_flow/menu.h"
#include "game_types/danger_type.h"
#include "localization/localized_string.h"
#include "platform/ref.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

class Progress;

// Shown when a fault ends the run: names the fault, shows what the run earned on the three
// tracks, and offers a restart or a way out of the run.
class SummaryMenu : public Menu {
public:
    std::vector<platform::Ref<Progress>> progresses;  // distance, score, time
    platform::Ref<platform::Text> messageText;
    // The line that a car was unlocked by the run, with its button to the car screen; shown
    // only after such a run.
    platform::Ref<platform::GameObject> newCar;
    // The note that the run was under slower traffic and its stars stopped at that tier; shown
    // only after such a run.
    platform::Ref<platform::Text> slowerTrafficNote;
    // The card of figures and buttons, hidden while the run is watched again; the banner with
    // the broken rule's text shown in its place; the button that starts the watching, shown
    // only while the last run can be watched.
    platform::Ref<platform::GameObject> card;
    platform::Ref<platform::GameObject> watchBanner;
    platform::Ref<platform::Text> watchRule;
    platform::Ref<platform::GameObject> watchAgainButton;

    void Show() override;
    void SetLoseReason(DangerType dangerType);
    void Restart();
    void ShowMainMenu();
    // Leaves the run for the car screen, where the new car waits.
    void ShowCarMenu();
    // Plays the last seconds before the fault again, then comes back to this screen.
    void WatchAgain();
    // The rule whose breaking the fault was, as the tutorial teaches it; none for NoDanger.
    static std::optional<LocalizedString> RuleString(DangerType dangerType);
    // Whether the stars of the run just ended unlocked a car.
    static bool RunUnlockedACar();

    // The message string of a fault; none for NoDanger.
    static std::optional<LocalizedString> LoseReasonString(DangerType dangerType);

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void AddActions(platform::ScreenActions& actions) override;

private:
    void ShowWatching(bool watching);
};

}  // namespace game
