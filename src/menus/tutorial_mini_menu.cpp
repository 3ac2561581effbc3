#include "menus/tutorial_mini_menu.h"

#include "localization/localization_manager.h"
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

void SetLabels(const std::vector<platform::Ref<platform::Text>>& labels, LocalizedString id) {
    for (const auto& label : labels) {
        SetLabel(label, id);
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
    const bool keyboard =
        WindowsUIOnWindows && platform::Application::buildKind() == platform::BuildKind::Desktop;
    SetActive(WindowsAnchor, keyboard);
    SetActive(MobileAnchor, !keyboard);
    if (keyboard) {
        SetLabels(pressLeftText, LocalizedString::TURN_LEFT);
        SetLabels(pressRightText, LocalizedString::TURN_RIGHT);
        SetLabels(pressDownText, LocalizedString::BRAKE);
        SetLabels(pressUpText, LocalizedString::ACCELERATE);
    } else {
        SetLabel(swipeLeftText, LocalizedString::TUTORIAL_SWIPE_LEFT);
        SetLabel(swipeRightText, LocalizedString::TUTORIAL_SWIPE_RIGHT);
        SetLabel(holdToSlowDownText, LocalizedString::HOLD_TO_SLOW_DOWN);
        SetLabel(holdToSpeedUpText, LocalizedString::HOLD_TO_SPEED_UP);
    }
}

}  // namespace game
