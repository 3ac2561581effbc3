/*
 * Runs the how-to-play slides: Show fills the labels in the current language, then displays the
 * slide that tutorialSlide names. ShowNextSlide moves that index on and redraws. Rule slides,
 * headings and texts are matched to kRules by position, so the lists must keep its order. The
 * first slide's card for keys or pad is also checked on every update.
 */
#include "menus/tutorial_menu.h"

#include <string_view>
#include <utility>

#include "localization/localization_manager.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/ui/text.h"

namespace game {

namespace {

void SetLabel(const platform::Ref<platform::Text>& label, LocalizedString id) {
    if (platform::Text* found = label.Get()) {
        found->SetText(Localized(id));
    }
}

template <class T>
T* At(const std::vector<platform::Ref<T>>& list, size_t index) {
    // Gives null both for an index past the end and for an entry that doesn't resolve, so callers
    // need one check.
    return index < list.size() ? list[index].Get() : nullptr;
}

}  // namespace

void TutorialMenu::ReadFields(platform::FieldReader& fields) {
    fields.Read("achievementsText", achievementsText);
    fields.Read("carText", carText);
    fields.Read("scoreInfoText", scoreInfoText);
    fields.Read("Slide0", Slide0);
    fields.Read("Slide1", Slide1);
    fields.Read("KeysCard", KeysCard);
    fields.Read("PadCard", PadCard);
    fields.Read("Rules", Rules);
    fields.Read("RuleHeading", RuleHeading);
    fields.Read("RuleText", RuleText);
    // The count is checked only when the layout gives the field; a layout may leave the list out.
    if (fields.Has("Rules") && Rules.size() != kRules.size()) {
        fields.Fail("Rules", "expected 8 slides, one per road rule");
    }
    if (fields.Has("RuleHeading") && RuleHeading.size() != kRules.size()) {
        fields.Fail("RuleHeading", "expected 8 headings, one per road rule");
    }
    if (fields.Has("RuleText") && RuleText.size() != kRules.size()) {
        fields.Fail("RuleText", "expected 8 texts, one per road rule");
    }
}

void TutorialMenu::OnUpdate() {
    // A pad may be plugged in or pulled out while the screen is up.
    ShowPadOrKeys();
}

void TutorialMenu::ShowPadOrKeys() {
    const bool pad = platform::Input::padConnected();
    for (const auto& [card, shown] : {std::pair{&PadCard, pad}, std::pair{&KeysCard, !pad}}) {
        platform::GameObject* object = card->Get();
        // This runs on every update, so SetActive is called only when the card's state has to
        // change.
        if (object != nullptr && object->activeSelf() != shown) {
            object->SetActive(shown);
        }
    }
}

void TutorialMenu::AddActions(platform::ScreenActions& actions) {
    actions["ShowNextSlide"] = [this] { ShowNextSlide(); };
}

void TutorialMenu::Show() {
    Menu::Show();
    SetLabel(achievementsText, LocalizedString::ACHIEVEMENTS);
    SetLabel(carText, LocalizedString::CAR);
    SetLabel(scoreInfoText, LocalizedString::SCORE_INFO);
    for (size_t i = 0; i < kRules.size(); ++i) {
        const std::string_view rule = Localized(kRules[i].text);
        const size_t lineEnd = rule.find('\n');
        platform::Text* heading = At(RuleHeading, i);
        // A rule is split at its first line break only if there is a heading label to take the
        // first line. "Stop\nWait here" breaks at 4: the heading gets "Stop" and the text starts
        // at 5. Otherwise the whole rule goes to the text label, so no words are lost.
        const bool split = heading != nullptr && lineEnd != std::string_view::npos;
        if (split) {
            heading->SetText(rule.substr(0, lineEnd));
        }
        if (platform::Text* text = At(RuleText, i)) {
            text->SetText(split ? rule.substr(lineEnd + 1) : rule);
        }
    }
    // The index isn't reset here, so the screen opens again on the slide it was left at.
    ShowSlide();
}

void TutorialMenu::ShowNextSlide() {
    // With 8 rule slides the count is 10, so slide 9 wraps to 0. Without any it is still 2, never
    // a zero divisor.
    tutorialSlide = (tutorialSlide + 1) % SlideCount();
    ShowSlide();
}

void TutorialMenu::ShowSlide() {
    ShowPadOrKeys();
    if (platform::GameObject* first = Slide0.Get()) {
        first->SetActive(tutorialSlide == 0);
    }
    if (platform::GameObject* second = Slide1.Get()) {
        second->SetActive(tutorialSlide == 1);
    }
    for (size_t i = 0; i < Rules.size(); ++i) {
        if (platform::GameObject* rule = Rules[i].Get()) {
            // Rule slides start at index 2: slide 5 shows Rules[3] and hides the others.
            rule->SetActive(tutorialSlide == kFirstRuleSlide + static_cast<int32_t>(i));
        }
    }
}

}  // namespace game
