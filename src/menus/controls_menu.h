#pragma once

#include <string>
#include <vector>

#include "game_flow/menu.h"
#include "options/player_options.h"
#include "platform/input.h"
#include "platform/ref.h"

namespace platform {
class Text;
}  // namespace platform

namespace game {

// The key each driving action is bound to, one row per action, and the single-switch switch.
// Picking a row waits for the next key: a bindable one is stored at once (taking it from the
// action that held it, which gets this one's old key), any other is refused with a word why.
// Leaving the screen stops the wait.
class ControlsMenu : public Menu {
public:
    // One per DriveAction, in its order: the text on the row's button.
    std::vector<platform::Ref<platform::Text>> KeyLabels;
    platform::Ref<platform::Text> SingleSwitchLabel;
    platform::Ref<platform::Text> Hint;

    void Show() override;
    void Hide() override;
    void OnUpdate() override;

    // Waits for the key of this action.
    void Pick(DriveAction action);
    void ToggleSingleSwitch();
    // A row is waiting for its key: the keys pressed now belong to the binding, not to the
    // screen's keyboard navigation.
    bool waiting() const { return waitingFor_ >= 0; }
    static bool WaitingForAKey();

    // A key as the screens write it, in the current language where that differs.
    static std::string KeyName(platform::KeyCode key);

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void AddActions(platform::ScreenActions& actions) override;

private:
    void Refresh();
    void TakeKey(platform::KeyCode key);

    int32_t waitingFor_ = -1;  // a DriveAction, or -1
    uint64_t waitingSince_ = 0;  // the frame the row was picked in
    uint64_t keyTakenAt_ = 0;    // the frame the last key was taken in
    bool refused_ = false;
};

}  // namespace game
