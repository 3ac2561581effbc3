#include "menus/tutorial_menu.h"

#include "localization/localization_manager.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/ui/text.h"

namespace game {

namespace {

void SetLabel(const platform::Ref<platform::Text>& label, LocalizedString id) {
    if (platform::Text* found = label.Get()) {
        found->SetText(Localized(id));
    }
}

}  // namespace

void TutorialMenu::ReadFields(platform::FieldReader& fields) {
    fields.Read("achievementsText", achievementsText);
    fields.Read("carText", carText);
    fields.Read("scoreInfoText", scoreInfoText);
    fields.Read("Slide0", Slide0);
    fields.Read("Slide1", Slide1);
}

void TutorialMenu::AddActions(platform::ScreenActions& actions) {
    actions["ShowNextSlide"] = [this] { ShowNextSlide(); };
}

void TutorialMenu::Show() {
    Menu::Show();
    SetLabel(achievementsText, LocalizedString::ACHIEVEMENTS);
    SetLabel(carText, LocalizedString::CAR);
    SetLabel(scoreInfoText, LocalizedString::SCORE_INFO);
    ShowSlide();
}

void TutorialMenu::ShowNextSlide() {
    tutorialSlide = (tutorialSlide + 1) % 2;
    ShowSlide();
}

void TutorialMenu::ShowSlide() {
    if (platform::GameObject* first = Slide0.Get()) {
        first->SetActive(tutorialSlide == 0);
    }
    if (platform::GameObject* second = Slide1.Get()) {
        second->SetActive(tutorialSlide == 1);
    }
}

}  // namespace game
