#include "menus/controls_menu.h"

#include "localization/localization_manager.h"
#include "platform/field_reader.h"
#include "platform/time.h"
#include "platform/ui/text.h"

namespace game {

namespace {

using platform::KeyCode;

// The screen that last picked a row; a reference, so a screen gone with its scene reads empty.
platform::Ref<ControlsMenu> waitingScreen;

}  // namespace

void ControlsMenu::ReadFields(platform::FieldReader& fields) {
    fields.Read("KeyLabels", KeyLabels);
    fields.Read("SingleSwitchLabel", SingleSwitchLabel);
    fields.Read("Hint", Hint);
}

void ControlsMenu::AddActions(platform::ScreenActions& actions) {
    for (int32_t i = 0; i < kDriveActionCount; ++i) {
        actions["Bind" + std::string(kDriveActionNames[static_cast<size_t>(i)])] = [this, i] {
            Pick(static_cast<DriveAction>(i));
        };
    }
    actions["ToggleSingleSwitch"] = [this] { ToggleSingleSwitch(); };
}

bool ControlsMenu::WaitingForAKey() {
    // The frame that took the key counts as waiting still: the key is the binding's alone.
    const ControlsMenu* screen = waitingScreen.Get();
    return screen != nullptr && screen->isActiveAndEnabled() &&
           (screen->waiting() || screen->keyTakenAt_ == platform::Time::frameCount());
}

std::string ControlsMenu::KeyName(KeyCode key) {
    const auto code = static_cast<int32_t>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z) {
        return std::string(1, static_cast<char>('A' + code - static_cast<int32_t>(KeyCode::A)));
    }
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) {
        return std::string(1,
                           static_cast<char>('0' + code - static_cast<int32_t>(KeyCode::Alpha0)));
    }
    switch (key) {
        case KeyCode::Space:
            return Localized(LocalizedString::KEY_SPACE);
        case KeyCode::Return:
            return Localized(LocalizedString::KEY_RETURN);
        case KeyCode::Tab:
            return Localized(LocalizedString::KEY_TAB);
        case KeyCode::Backspace:
            return Localized(LocalizedString::KEY_BACKSPACE);
        default:
            return "?";
    }
}

void ControlsMenu::Show() {
    Menu::Show();
    waitingFor_ = -1;
    refused_ = false;
    Refresh();
}

void ControlsMenu::Hide() {
    waitingFor_ = -1;
    if (waitingScreen.Get() == this) {
        waitingScreen.Reset();
    }
    Menu::Hide();
}

void ControlsMenu::Pick(DriveAction action) {
    waitingFor_ = static_cast<int32_t>(action);
    // The key or click that picked the row is not its new key.
    waitingSince_ = platform::Time::frameCount();
    waitingScreen = platform::Ref<ControlsMenu>(this);
    refused_ = false;
    Refresh();
}

void ControlsMenu::ToggleSingleSwitch() {
    PlayerOptions::SetSingleSwitch(!PlayerOptions::Current().singleSwitch);
    Refresh();
}

void ControlsMenu::OnUpdate() {
    if (waitingFor_ < 0 || platform::Time::frameCount() == waitingSince_) {
        return;
    }
    for (int32_t code = 1; code < static_cast<int32_t>(KeyCode::END); ++code) {
        const auto key = static_cast<KeyCode>(code);
        // Escape is the way back, which leaves the screen and so ends the wait.
        if (key != KeyCode::Escape && platform::Input::GetKeyDown(key)) {
            TakeKey(key);
            return;
        }
    }
}

void ControlsMenu::TakeKey(KeyCode key) {
    refused_ = !PlayerOptions::SetKey(static_cast<DriveAction>(waitingFor_), key);
    waitingFor_ = -1;
    keyTakenAt_ = platform::Time::frameCount();
    Refresh();
}

void ControlsMenu::Refresh() {
    const PlayerOptions& options = PlayerOptions::Current();
    for (size_t i = 0; i < KeyLabels.size() && i < options.keys.size(); ++i) {
        if (platform::Text* label = KeyLabels[i].Get()) {
            label->SetText(static_cast<int32_t>(i) == waitingFor_
                               ? Localized(LocalizedString::PRESS_A_KEY)
                               : KeyName(options.keys[i]));
        }
    }
    if (platform::Text* label = SingleSwitchLabel.Get()) {
        label->SetText(
            Localized(options.singleSwitch ? LocalizedString::ON : LocalizedString::OFF));
    }
    if (platform::Text* hint = Hint.Get()) {
        hint->SetText(Localized(refused_ ? LocalizedString::KEY_REFUSED
                                         : LocalizedString::CONTROLS_HINT));
    }
}

}  // namespace game
