/*
 * Checks the teaching screens of the game, the tutorial slides and the educational boards, in the
 * real scene. Each fault must lead to a rule slide of its own with the right icon, and its texts
 * must match the localized strings and fit their labels in both languages. The tests set the
 * language, and where needed the build kind, before showing the tutorial, then step through it
 * with a frame after each change so that labels are measured in their new state. Slides and boards
 * both go round in a circle, and the loops here depend on that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app_setup.h"
#include "app/screen_app.h"
#include "audio/audio_fixture.h"
#include "screen_world.h"
#include "game_flow/menu_manager.h"
#include "game_types/danger_type.h"
#include "localization/localization_manager.h"
#include "menus/educational_panel_menu.h"
#include "menus/tutorial_menu.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_assets.h"

using game::DangerType;
using game::Language;
using game::LocalizedString;
using game::MenuType;

namespace {

// The real game scene with its real screens, headless, the random generator seeded.
class Lessons : public screen_test::ScreenWorld {
protected:
    Lessons() : ScreenWorld(5) {}

    // Uses the current language and build kind, so set those first. The cast relies on the manager
    // holding a TutorialMenu under this type.
    game::TutorialMenu& ShowTutorial() {
        menus().ShowMenu(MenuType::TutorialMenu);
        return *static_cast<game::TutorialMenu*>(menus().GetMenu(MenuType::TutorialMenu));
    }
    // Adds one failure for each label that is too long and does not stop the test, so a single run
    // lists them all with their needed and available size.
    void ExpectNoOverflow() {
        for (const app::LabelOverflow& overflow : app::FindOverflowingLabels(scene)) {
            ADD_FAILURE() << overflow.path << ": " << overflow.needed << " > " << overflow.available
                          << ": " << overflow.text;
        }
    }
};

// The name of the icon the slide pictures its rule with (the first sprite under its band).
std::string IconOf(platform::GameObject& slide) {
    // Icons without a sprite are passed over. If none is left the result is empty, which matches
    // no icon name in the table and so fails the comparison.
    std::vector<platform::Image*> images;
    slide.GetComponentsInChildren(images);
    for (platform::Image* image : images) {
        if (image->gameObject().name() == "Icon" && image->sprite() != nullptr) {
            return image->sprite()->name;
        }
    }
    return "";
}

TEST_F(Lessons, EveryFaultHasItsOwnRuleSlideWithTextAndIconInBothLanguages) {
    struct Case {
        DangerType fault;
        const char* icon;
        const char* enWord;  // a word the English heading must carry
    };
    const Case cases[] = {
        {DangerType::CollisionWithCar, "icons/board_distance", "cars"},
        {DangerType::OvertakingOnDoubleContinous, "icons/board_overtaking", "Double solid"},
        {DangerType::HittingRailBlockade, "icons/rule_barrier", "barrier"},
        {DangerType::Rails, "icons/rule_tracks", "tracks"},
        {DangerType::CrossingRedLight, "icons/rule_red_light", "Red light"},
        {DangerType::NotStoppingBeforeRails, "icons/board_stop", "STOP"},
        {DangerType::CrossingLineDuringDanger, "icons/board_crossing", "crossing"},
        {DangerType::StoppingBetweenLines, "icons/rule_no_stopping", "Stop only"},
    };
    // Every fault but the absence of one is in the table.
    EXPECT_EQ(std::size(cases), game::kDangerTypeNames.size() - 1);

    // Collects slides and headings over all faults; an insert that reports no new element means
    // that two faults share one. Headings are kept apart by language, English at 0 and Polish at
    // 1.
    std::set<int32_t> slides;
    std::set<std::string> headings[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(game::kDangerTypeNames[static_cast<size_t>(c.fault)]);
        const int32_t slide = game::TutorialMenu::RuleSlideFor(c.fault);
        // Must hold before the subtraction below: a slide in front of the first rule would give a
        // negative number and, cast to size_t, a huge index.
        ASSERT_GE(slide, game::TutorialMenu::kFirstRuleSlide);
        EXPECT_TRUE(slides.insert(slide).second) << "two faults share slide " << slide;
        std::string texts[2];
        for (const Language language : {Language::EN, Language::PL}) {
            SCOPED_TRACE(language == Language::EN ? "en" : "pl");
            game::LocalizationManager::ChangeLanguage(language);
            game::TutorialMenu& tutorial = ShowTutorial();
            // Guards the loop that follows. ShowNextSlide goes back to 0 after the last slide, so
            // a number that no slide has would keep it turning forever.
            ASSERT_LT(slide, tutorial.SlideCount());
            while (tutorial.tutorialSlide != slide) {
                tutorial.ShowNextSlide();
            }
            Step();
            const auto rule = static_cast<size_t>(slide - game::TutorialMenu::kFirstRuleSlide);
            // Only the slide of this fault may be visible among all the rules, so a slide left on
            // from the fault before is caught too.
            for (size_t other = 0; other < tutorial.Rules.size(); ++other) {
                EXPECT_EQ(tutorial.Rules[other]->activeInHierarchy(), other == rule);
            }
            EXPECT_FALSE(tutorial.Slide0->activeSelf());
            const std::string heading = tutorial.RuleHeading[rule]->text();
            const std::string text = tutorial.RuleText[rule]->text();
            EXPECT_FALSE(heading.empty());
            EXPECT_GT(text.size(), heading.size());
            // The localized string holds both parts, heading first, and the slide shows them in
            // two labels. Joined again with one line feed they must give the whole string, so
            // nothing is lost or doubled in the split.
            EXPECT_EQ(heading + "\n" + text,
                      game::Localized(game::TutorialMenu::kRules[rule].text));
            // Fails when another fault already has this heading in the same language.
            EXPECT_TRUE(headings[language == Language::EN ? 0 : 1].insert(heading).second);
            if (language == Language::EN) {
                EXPECT_NE(heading.find(c.enWord), std::string::npos) << heading;
            }
            EXPECT_EQ(IconOf(*tutorial.Rules[rule]), c.icon);
            ExpectNoOverflow();
            texts[language == Language::EN ? 0 : 1] = text;
        }
        // The same text in both languages means that one column was copied into the other.
        EXPECT_NE(texts[0], texts[1]) << "the Polish slide is not translated";
    }
}

TEST_F(Lessons, EveryTutorialSlideFitsInBothLanguagesOnDesktopAndTouch) {
    for (const platform::BuildKind build :
         {platform::BuildKind::Desktop, platform::BuildKind::Phone}) {
        // Set before the tutorial is shown, so that the slides are laid out for the build under
        // test.
        platform::Application::SetBuildKind(build);
        for (const Language language : {Language::EN, Language::PL}) {
            game::LocalizationManager::ChangeLanguage(language);
            game::TutorialMenu& tutorial = ShowTutorial();
            for (int32_t slide = 0; slide < tutorial.SlideCount(); ++slide) {
                SCOPED_TRACE(std::to_string(slide) + (language == Language::EN ? " en" : " pl") +
                             (build == platform::BuildKind::Phone ? " touch" : ""));
                // On the first pass this also demands that the tutorial opens at slide 0, even
                // after a round in another language.
                ASSERT_EQ(tutorial.tutorialSlide, slide);
                Step();
                ExpectNoOverflow();
                tutorial.ShowNextSlide();
            }
            // The loop has moved on once from the last slide, which must lead back to the first.
            EXPECT_EQ(tutorial.tutorialSlide, 0);
            // Leaves the tutorial, so that the next round opens it anew in its own language and
            // build.
            menus().ShowMenu(MenuType::MainMenu);
        }
    }
}

// A teacher steps with the arrows from the board drawn at random through every board and back.
TEST_F(Lessons, TheBoardArrowsReachEveryBoardInBothDirections) {
    menus().ShowMenu(MenuType::EducationalPanelMenu);
    auto& boards =
        *static_cast<game::EducationalPanelMenu*>(menus().GetMenu(MenuType::EducationalPanelMenu));
    struct Arrow {
        const char* button;
        int32_t step;
    };
    // The second arrow starts where the first one stopped, on the same board if the full circle
    // came out right.
    for (const Arrow arrow : {Arrow{"Next", 1}, Arrow{"Previous", -1}}) {
        SCOPED_TRACE(arrow.button);
        platform::Transform* object = boards.gameObject().transform().Find(arrow.button);
        ASSERT_NE(object, nullptr);
        auto* button = object->gameObject().GetComponent<platform::Button>();
        ASSERT_NE(button, nullptr);
        // The first board is drawn at random, so expected numbers are counted from here and not
        // from 0.
        const int32_t start = boards.currentPanel;
        std::set<int32_t> seen;
        // As many presses as there are boards: each is reached once, and the last press returns to
        // the start.
        for (int32_t press = 1; press <= game::EducationalPanelMenu::kBoardCount; ++press) {
            button->Click();
            Step();
            // Adding twice the count keeps the left side of % positive, since in C++ a negative
            // one gives a negative remainder. Going back one from board 0 gives (0 - 1 + 2 *
            // count) % count, which is count - 1, the last board.
            const int32_t expected =
                (start + press * arrow.step + 2 * game::EducationalPanelMenu::kBoardCount) %
                game::EducationalPanelMenu::kBoardCount;
            ASSERT_EQ(boards.currentPanel, expected);
            seen.insert(boards.currentPanel);
            // Looks at all the boards, so one that stays on after an arrow is pressed is found as
            // well.
            for (int32_t b = 0; b < game::EducationalPanelMenu::kBoardCount; ++b) {
                EXPECT_EQ(boards.Panel[static_cast<size_t>(b)]->activeSelf(), b == expected);
            }
            // Relies on the board strings following one another in the enum in the same order as
            // the boards; a string put between them would shift the texts.
            const auto id = static_cast<LocalizedString>(
                static_cast<int32_t>(LocalizedString::EDUCATIONAL_BOARD_1) + expected);
            EXPECT_EQ(boards.Heading[static_cast<size_t>(expected)]->text() + "\n" +
                          boards.Text[static_cast<size_t>(expected)]->text(),
                      game::Localized(id));
            ExpectNoOverflow();
        }
        // A set drops repeats, so reaching the full count proves that no board was left out.
        EXPECT_EQ(seen.size(), static_cast<size_t>(game::EducationalPanelMenu::kBoardCount));
        EXPECT_EQ(boards.currentPanel, start);
    }
}

}  // namespace
