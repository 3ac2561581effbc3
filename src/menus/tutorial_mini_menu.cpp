/*
 * Shows one of two sets of control hints and fills in its texts. ReadFields takes the anchors,
 * labels and the WindowsUIOnWindows flag from the template, and OnEnabled turns them into one
 * choice that drives both the anchors and the labels. Keyboard lines are built from the localized
 * text and the current key bindings, touch lines from the localized text alone. As the texts are
 * written only in OnEnabled, a language or binding changed while the panel is open shows the next
 * time it is enabled.
 */
#include "menus/tutorial_mini_menu.h"

#include <string>

#include "localization/localization_manager.h"
#include "menus/controls_menu.h"
#include "options/player_options.h"
#include "platform/application.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// Only when needed, so an anchor already in that state is not disabled and enabled again.
void SetActive(const platform::Ref<platform::GameObject>& anchor, bool active) {
    platform::GameObject* object = anchor.Get();
    if (object != nullptr && object->activeSelf() != active) {
        object->SetActive(active);
    }
}

void SetLabel(const platform::Ref<platform::Text>& label, LocalizedString id) {
    if (platform::Text* found = label.Get()) {
        found->SetText(Localized(id));
    }
}

// The key's line names the key the player bound to it in place of {0}.
void SetKeyLabels(const std::vector<platform::Ref<platform::Text>>& labels, LocalizedString id,
                  DriveAction action) {
    // Localized line first, key name second, so each language can put {0} where its grammar wants
    // it. With a line "Press {0}" and the key name "A" the labels read "Press A". Only the first
    // {0} is replaced, and a line without one is shown unchanged.
    std::string line = Localized(id);
    const size_t slot = line.find("{0}");
    if (slot != std::string::npos) {
        line.replace(slot, 3, ControlsMenu::KeyName(PlayerOptions::Current().Key(action)));
    }
    for (const auto& label : labels) {
        if (platform::Text* found = label.Get()) {
            found->SetText(line);
        }
    }
}

}  // namespace

void TutorialMiniMenu::ReadFields(platform::FieldReader& fields) {
    fields.Read("WindowsAnchor", WindowsAnchor);
    fields.Read("MobileAnchor", MobileAnchor);
    fields.Read("swipeLeftText", swipeLeftText);
    fields.Read("swipeRightText", swipeRightText);
    fields.Read("holdToSlowDownText", holdToSlowDownText);
    fields.Read("holdToSpeedUpText", holdToSpeedUpText);
    fields.Read("pressLeftText", pressLeftText);
    fields.Read("pressRightText", pressRightText);
    fields.Read("pressDownText", pressDownText);
    fields.Read("pressUpText", pressUpText);
    fields.Read("WindowsUIOnWindows", WindowsUIOnWindows);
}

void TutorialMiniMenu::OnEnabled() {
    // Both conditions must hold; with the flag off, even the desktop build shows the touch
    // version.
    const bool keyboard =
        WindowsUIOnWindows && platform::Application::buildKind() == platform::BuildKind::Desktop;
    SetActive(WindowsAnchor, keyboard);
    SetActive(MobileAnchor, !keyboard);
    if (keyboard) {
        SetKeyLabels(pressLeftText, LocalizedString::TURN_LEFT, DriveAction::LaneLeft);
        SetKeyLabels(pressRightText, LocalizedString::TURN_RIGHT, DriveAction::LaneRight);
        SetKeyLabels(pressDownText, LocalizedString::BRAKE, DriveAction::Slower);
        SetKeyLabels(pressUpText, LocalizedString::ACCELERATE, DriveAction::Faster);
    } else {
        SetLabel(swipeLeftText, LocalizedString::TUTORIAL_SWIPE_LEFT);
        SetLabel(swipeRightText, LocalizedString::TUTORIAL_SWIPE_RIGHT);
        SetLabel(holdToSlowDownText, LocalizedString::HOLD_TO_SLOW_DOWN);
        SetLabel(holdToSpeedUpText, LocalizedString::HOLD_TO_SPEED_UP);
    }
}

}  // namespace game
