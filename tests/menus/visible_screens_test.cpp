/*
 * Drives the game's real menus through played runs and judges what ends up on screen: which panels
 * are active, what their labels say, and whether texts and pictures collide or overflow. The
 * fixture builds on a shared screen world whose scene, menus and account keep their state for the
 * length of a test, so runs played one after another add up. A check follows the same path: choose
 * a language, bring up a screen, advance with Step, then compare the rectangles from RectOf and
 * InkOf. The speed conversions are tested on their own, without a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/screen_app.h"
#include "game_flow/game_state.h"
#include "menus/educational_panel_menu.h"
#include "menus/in_game_ui.h"
#include "menus/summary_menu.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_library.h"
#include "presentation/resources_manager.h"
#include "progression/achievement.h"
#include "progression/achievement_pop_up_manager.h"
#include "progression/progress.h"
#include "screen_world.h"
#include "traffic/player_controller.h"
#include "traffic/special_care_area.h"

namespace {

using game::AchievementType;
using game::Language;
using game::MenuType;
using platform::UiRect;
using screen_test::InkOf;
using screen_test::Overlap;
using screen_test::RectOf;

class VisibleScreens : public screen_test::ScreenWorld {
protected:
    // The cast is unchecked, so it holds only while the menu registered under this type really is
    // a SummaryMenu.
    game::SummaryMenu& summary() {
        return *static_cast<game::SummaryMenu*>(menus().GetMenu(MenuType::SummaryMenu));
    }
    void EarnStars(int32_t stars) {
        for (int32_t i = 0; i < stars; ++i) {
            account().StarPlusPlus();  // distance stars first, then score, then time
        }
    }
    // A run that earns `stars` stars, ended by a crash, with the pop-up of its first new star
    // at rest.
    void RunEndedAfterEarning(int32_t stars) {
        // The order matters: the stars must be earned between Play and EndGame to belong to this
        // run, and the steps in between let the run get under way first. EndGame does not bring
        // the summary at once; the Back call below cuts the wait short.
        menus().Play();
        Step(200);
        EarnStars(stars);
        game::GameState::Instance->EndGame(game::DangerType::CollisionWithCar);
        menus().Back();  // skips the look at the fault
        Step(50);  // the pop-ups run on real time: 0.5 s in, then at rest
    }
    // ADD_FAILURE does not stop the test, so one call lists each label that is too big for its
    // box, with the size it needs and the size it has.
    void ExpectNoOverflow() {
        for (const app::LabelOverflow& overflow : app::FindOverflowingLabels(scene)) {
            ADD_FAILURE() << overflow.path << ": " << overflow.needed << " > " << overflow.available
                          << ": " << overflow.text;
        }
    }
};

// ---- star tiles ----

TEST_F(VisibleScreens, AStarTileKeepsItsIconValueAndStarApartOnEveryStarOfEveryTrack) {
    const game::ResourcesManager& resources = *game::ResourcesManager::Instance.Get();
    for (const Language language : {Language::EN, Language::PL}) {
        game::LocalizationManager::ChangeLanguage(language);
        for (const AchievementType track :
             {AchievementType::distance, AchievementType::score, AchievementType::time}) {
            for (int32_t star = 1; star <= 10; ++star) {
                SCOPED_TRACE(std::to_string(static_cast<int32_t>(track)) + " star " +
                             std::to_string(star));
                platform::GameObject& object =
                    scene.Instantiate(*resources.achievement, &menus().gameObject().transform());
                auto& tile = *object.GetComponent<game::Achievement>();
                // The flag alternates with the star's number, false for star 1 and true for star
                // 2, so both looks of a tile are measured on each track and in each language.
                tile.Init(track, star, star % 2 == 0, 0);
                const UiRect icon = RectOf(tile.achievementIcon->gameObject());
                const UiRect value = InkOf(*tile.valueText);
                const UiRect badge = RectOf(tile.star->gameObject());
                const UiRect name = InkOf(*tile.descriptionText);
                EXPECT_FALSE(Overlap(icon, value)) << tile.valueText->text();
                EXPECT_FALSE(Overlap(badge, value)) << tile.valueText->text();
                EXPECT_FALSE(Overlap(icon, badge));
                EXPECT_FALSE(Overlap(name, value));
                // The tile goes before the next is made; otherwise the 60 tiles (2 languages, 3
                // tracks, 10 stars) would pile up under the menu object. The references into it
                // are dead after this line.
                scene.DestroyNow(object);
            }
        }
    }
}

// ---- the summary ----

TEST_F(VisibleScreens, TheStarPopUpRestsClearOfTheFaultMessageInBothLanguages) {
    for (const Language language : {Language::EN, Language::PL}) {
        SCOPED_TRACE(language == Language::EN ? "en" : "pl");
        game::LocalizationManager::ChangeLanguage(language);
        RunEndedAfterEarning(1);
        ASSERT_EQ(menus().LastInQueue(), MenuType::SummaryMenu);
        const auto* popUps = game::AchievementPopUpManager::Instance.Get();
        ASSERT_FALSE(popUps->achievements.empty());
        const UiRect popUp = RectOf(popUps->achievements.front()->gameObject());
        // An empty message would have no ink to collide with, and the overlap check below would
        // then prove nothing.
        ASSERT_FALSE(summary().messageText->text().empty());
        EXPECT_FALSE(Overlap(popUp, InkOf(*summary().messageText)));
        Step(200);
        // The loop goes round in the same scene, so the screens are brought back to the main menu
        // before Play is called for the next language.
        menus().ShowMainMenu();
    }
}

TEST_F(VisibleScreens, TheSummaryBadgeHoldsTenStarsAndEveryFigureBoxIsFilled) {
    RunEndedAfterEarning(10);
    ExpectNoOverflow();
    for (size_t i = 0; i < summary().progresses.size(); ++i) {
        SCOPED_TRACE(i);
        game::Progress& figure = *summary().progresses[i];
        // Stars fill the distance track first, so all ten of this run land on figure 0. The other
        // figures earned none and must hide their badge.
        const bool earned = i == 0;
        ASSERT_EQ(figure.achievementProgress->activeSelf(), earned);
        if (earned) {
            EXPECT_EQ(figure.achievementText->text(), "+10");
        }
        // The box the figure sits in: its name and value fill most of its height, star or none.
        const UiRect box = RectOf(figure.gameObject().transform().parent()->gameObject());
        const UiRect name = InkOf(*figure.DescriptionText);
        const UiRect value = InkOf(*figure.ValueText);
        // The height from the lowest ink of the two texts to the highest, the gap between them
        // included. In a box 100 high, a name from 70 to 90 and a value from 20 to 60 give 90 - 20
        // = 70, which passes the limit of 60.
        const float filled = std::max(name.max.y, value.max.y) - std::min(name.min.y, value.min.y);
        EXPECT_GT(filled, 0.6f * box.height());
        EXPECT_FALSE(Overlap(name, value));
        if (earned) {
            EXPECT_FALSE(Overlap(InkOf(*figure.achievementText), value));
        }
    }
}

TEST_F(VisibleScreens, TheBadgeOfTheRunningTotalsOnThePauseScreenHoldsTenStars) {
    menus().Play();
    Step(200);
    // Twenty stars fill the distance track with ten and then the score track with ten, so two
    // badges have to hold a two-digit number at once.
    EarnStars(20);
    menus().ShowPauseMenu();
    Step(2);
    ExpectNoOverflow();
}

TEST_F(VisibleScreens, ARunThatUnlocksACarSaysSoAndLeadsToTheCars) {
    // Runs one after another: a car comes with every fifth star.
    struct Case {
        int32_t starsInRun;
        bool unlocks;
    };
    // The account is not reset between runs, so the totals go 0, 4, 5, 9, 11, 16. A car is due
    // when a run reaches or passes a multiple of five: 4 + 1 reaches 5, 9 + 2 passes 10 and 11 + 5
    // passes 15, while 5 + 4 stops short at 9.
    const Case cases[] = {{0, false}, {4, false}, {1, true}, {4, false}, {2, true}, {5, true}};
    int32_t total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(total) + " + " + std::to_string(c.starsInRun));
        total += c.starsInRun;
        RunEndedAfterEarning(c.starsInRun);
        ASSERT_EQ(menus().LastInQueue(), MenuType::SummaryMenu);
        ASSERT_NE(summary().newCar.Get(), nullptr);
        EXPECT_EQ(summary().newCar->activeInHierarchy(), c.unlocks);
        ExpectNoOverflow();
        if (c.unlocks) {
            auto* button = summary().newCar->transform().Find("Cars")->gameObject()
                               .GetComponent<platform::Button>();
            button->Click();
            EXPECT_EQ(menus().LastInQueue(), MenuType::CarMenu);
            // The button must only open the car menu, not start another run on the way.
            EXPECT_FALSE(game::GameState::IsPlaying());
        }
        Step(200);
        // A run that unlocked a car ends on the car menu and the others on the summary; from here
        // both continue from the main menu.
        menus().ShowMainMenu();
    }
}

// ---- road-safety boards ----

TEST_F(VisibleScreens, EveryBoardHasAHeadingOverItsTextAndAnIconOfItsOwn) {
    auto& boards =
        *static_cast<game::EducationalPanelMenu*>(menus().GetMenu(MenuType::EducationalPanelMenu));
    // Fatal on purpose: the loops below count to seven boards and use the board number as an index
    // into Heading, Text and Panel.
    ASSERT_EQ(boards.Heading.size(), 7u);
    // The controls' and the tracks' icons say something else.
    std::set<const platform::Sprite*> others;
    for (const char* name : {"icons/pedal_brake", "icons/pedal_gas", "icons/arrow_left",
                             "icons/arrow_right", "icons/star_on", "icons/pause",
                             "icons/track_distance", "icons/track_score", "icons/track_time"}) {
        others.insert(platform::SpriteLibrary::Instance().Find(name));
    }
    for (const Language language : {Language::EN, Language::PL}) {
        game::LocalizationManager::ChangeLanguage(language);
        // Starts afresh for each language, since a board keeps its icon when the language changes.
        // Within one language an icon may not serve two boards.
        std::set<const platform::Sprite*> taken = others;
        std::set<int32_t> seen;
        // The menu picks the board itself, so it is shown again and again until all seven have
        // come up, and repeats are skipped. The limit of 200 ends the loop if a board never comes,
        // and the count after the loop then fails.
        for (int32_t shows = 0; shows < 200 && seen.size() < 7; ++shows) {
            menus().ShowEducationalPanelMenu();
            const int32_t b = boards.currentPanel;
            if (!seen.insert(b).second) {
                continue;
            }
            SCOPED_TRACE(b);
            const auto i = static_cast<size_t>(b);
            platform::Text& heading = *boards.Heading[i];
            platform::Text& text = *boards.Text[i];
            // Relies on the board strings standing one after another in the enum, in the order of
            // the panels: board 0 takes EDUCATIONAL_BOARD_1, and board 3 the entry three further
            // on.
            const auto id = static_cast<game::LocalizedString>(
                static_cast<int32_t>(game::LocalizedString::EDUCATIONAL_BOARD_1) + b);
            // One localized string holds heading and text, parted by its first line break. Joining
            // the two labels must give that string back, so no word is lost or shown twice.
            EXPECT_EQ(heading.text() + "\n" + text.text(), game::Localized(id));
            EXPECT_EQ(heading.text().find('\n'), std::string::npos);
            EXPECT_GT(heading.fontSize(), text.fontSize());
            EXPECT_EQ(heading.fontStyle(), platform::FontStyle::Bold);
            EXPECT_GT(InkOf(text).max.y, 0.0f);
            // Here y grows upwards, so the text lies under the heading when its top edge is no
            // higher than the heading's bottom edge.
            EXPECT_LE(InkOf(text).max.y, InkOf(heading).min.y);
            const auto* icon =
                boards.Panel[i]->transform().Find("Band/Icon")->gameObject()
                    .GetComponent<platform::Image>();
            ASSERT_NE(icon->sprite(), nullptr);
            EXPECT_FALSE(taken.contains(icon->sprite())) << icon->sprite()->name;
            taken.insert(icon->sprite());
        }
        EXPECT_EQ(seen.size(), 7u);
    }
}

// ---- speed in the run ----

TEST(InRunSpeed, SpeedsInKilometresPerHourAndLimitsAsTheirSignsRead) {
    struct Case {
        float unitsPerSecond;
        int32_t speed;
        int32_t limit;
    };
    // Units per second times 3.6 give km/h. The speed is rounded to a whole number and the limit
    // to the nearest five: 8.0 gives 28.8, so 29 as a speed and 30 as a limit. A slight roll
    // backwards, -0.2, reads 0 rather than -1.
    const Case cases[] = {
        {0.0f, 0, 0}, {-0.2f, 0, 0}, {1.5f, 5, 5}, {8.0f, 29, 30}, {15.0f, 54, 55},
        {24.9f, 90, 90}, {13.9f, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitsPerSecond);
        EXPECT_EQ(game::InGameUI::SpeedInKmh(c.unitsPerSecond), c.speed);
        EXPECT_EQ(game::InGameUI::LimitInKmh(c.unitsPerSecond), c.limit);
    }
}

TEST_F(VisibleScreens, TheRunShowsTheCarsSpeedAndTheLimitOfTheZoneItIsIn) {
    menus().Play();
    Step(400);
    auto& controls = *static_cast<game::InGameUI*>(menus().GetMenu(MenuType::InGameUI));
    game::PlayerController& car = *game::PlayerController::Instance.Get();
    // Makes sure the car is really moving, so that the label is not compared with a standstill.
    ASSERT_GT(car.speed, 1.0f);
    EXPECT_EQ(controls.speedText->text(),
              std::to_string(game::InGameUI::SpeedInKmh(car.speed)) + " km/h");

    platform::GameObject& zone = scene.CreateObject("Zone");
    auto& area = zone.AddComponent<game::SpecialCareArea>();
    area.SpeedLimit = 8.0f;
    area.SlowDuration = 3.0f;
    // Drops the zones the road may have brought by now, so the sign can answer only to the one
    // made here. The number paired with a zone is the time its limit has been kept, starting at 0.
    car.specialCareAreas.clear();
    car.specialCareAreas.emplace_back(platform::Ref<game::SpecialCareArea>(&area), 0.0f);
    Step();
    EXPECT_TRUE(controls.limitSign->activeSelf());
    // 8.0 units per second are 28.8 km/h, and the sign shows that as 30.
    EXPECT_EQ(controls.limitText->text(), "30");
    car.specialCareAreas.back().second = area.SlowDuration;  // kept to long enough: no longer asks
    Step();
    EXPECT_FALSE(controls.limitSign->activeSelf());
}

}  // namespace
