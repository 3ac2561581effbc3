#pragma once

#include <array>
#include <cstdint>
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

// How to play: the controls (a game pad's while one is connected), what stars and cars are, then one slide per road rule whose
// breaking ends a run; the player flips through them in turn.
class TutorialMenu : public Menu {
public:
    struct Rule {
        DangerType fault;
        LocalizedString text;  // a heading line, then the rule
    };
    // One rule per fault that ends a run, in the order of their slides.
    static constexpr std::array<Rule, 8> kRules{{
        {DangerType::CollisionWithCar, LocalizedString::RULE_COLLISION},
        {DangerType::OvertakingOnDoubleContinous, LocalizedString::RULE_OVERTAKING},
        {DangerType::HittingRailBlockade, LocalizedString::RULE_BARRIER},
        {DangerType::Rails, LocalizedString::RULE_TRACKS},
        {DangerType::CrossingRedLight, LocalizedString::RULE_RED_LIGHT},
        {DangerType::NotStoppingBeforeRails, LocalizedString::RULE_STOP_SIGN},
        {DangerType::CrossingLineDuringDanger, LocalizedString::RULE_CLOSED_CROSSING},
        {DangerType::StoppingBetweenLines, LocalizedString::RULE_NO_STOPPING},
    }};
    static constexpr int32_t kFirstRuleSlide = 2;

    platform::Ref<platform::Text> achievementsText;
    platform::Ref<platform::Text> carText;
    platform::Ref<platform::Text> scoreInfoText;
    int32_t tutorialSlide = 0;  // 0 the controls, 1 stars and cars, then the rules
    // The slides' objects; the one of tutorialSlide is shown.
    platform::Ref<platform::GameObject> Slide0;
    platform::Ref<platform::GameObject> Slide1;
    // The first slide's keys and, in their place while a game pad is connected, the pad's
    // controls.
    platform::Ref<platform::GameObject> KeysCard;
    platform::Ref<platform::GameObject> PadCard;
    // One slide per rule of kRules, same order, each with its heading and text label.
    std::vector<platform::Ref<platform::GameObject>> Rules;
    std::vector<platform::Ref<platform::Text>> RuleHeading;
    std::vector<platform::Ref<platform::Text>> RuleText;

    void Init() override { initialized = true; }
    void Show() override;
    void OnUpdate() override;
    void ShowNextSlide();
    // The slide that teaches the rule a fault breaks, or -1 for none.
    static constexpr int32_t RuleSlideFor(DangerType fault) {
        for (size_t i = 0; i < kRules.size(); ++i) {
            if (kRules[i].fault == fault) {
                return kFirstRuleSlide + static_cast<int32_t>(i);
            }
        }
        return -1;
    }
    int32_t SlideCount() const { return kFirstRuleSlide + static_cast<int32_t>(Rules.size()); }

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void AddActions(platform::ScreenActions& actions) override;

private:
    void ShowSlide();
    void ShowPadOrKeys();
};

}  // namespace game
