/*
 * Drives the menu screens of the loaded game scene and checks what they show against what the
 * account and the preferences hold. Most tests first earn stars or store a choice, then show a
 * screen through the menu manager, press a button or call its handler, and compare sprites, texts
 * and colours. Many do so without a Step in between, so showing and clicking have to take effect
 * within the call itself. Frames are run where a key press, an animation or a run needs them. The
 * last test opens the screens in both languages and measures their labels.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/app_setup.h"
#include "app/screen_app.h"
#include "options/player_options.h"
#include "audio/audio_fixture.h"
#include "screen_world.h"
#include "audio/audio_manager.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "localization/localization_manager.h"
#include "menus/achievement_menu.h"
#include "menus/car_menu.h"
#include "menus/car_selection.h"
#include "menus/confirm_exit_menu.h"
#include "menus/educational_panel_menu.h"
#include "menus/main_menu.h"
#include "menus/ready_menu.h"
#include "menus/settings_menu.h"
#include "menus/tutorial_menu.h"
#include "menus/tutorial_mini_menu.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_assets.h"
#include "presentation/resources_manager.h"
#include "progression/account_data.h"
#include "progression/achievement.h"
#include "traffic/player_controller.h"
#include "support/fault_view.h"

using game::AccountData;
using game::AchievementType;
using game::Language;
using game::LocalizedString;
using game::MenuType;

namespace {

class Screens : public screen_test::ScreenWorld {
protected:
    game::AudioManager& audio() { return *game::AudioManager::Instance.Get(); }
    // Shows a screen and hands it back as its own class. The cast is unchecked, so T must be the
    // class that belongs to the type.
    template <class T>
    T& Show(MenuType type) {
        menus().ShowMenu(type);
        return *static_cast<T*>(menus().GetMenu(type));
    }
    // The number of one-shots the recording backend has counted on the button sound's voice. It is
    // a running total, so tests compare it with a value taken just before the press.
    int32_t Clicks() { return backend.voices[audio().UIButton->voice()].oneShots; }
    // Adds stars one by one through the account; zero or a negative number adds none.
    void EarnStars(int32_t stars) {
        for (int32_t i = 0; i < stars; ++i) {
            account().StarPlusPlus();
        }
    }
};

// ---- settings ----

TEST_F(Screens, SoundTurnedOnClicksAndTurnedOffStaysSilent) {
    auto& settings = Show<game::SettingsMenu>(MenuType::SettingsMenu);
    ASSERT_TRUE(audio().soundEnabled);
    const int32_t before = Clicks();
    settings.ToggleSound();
    EXPECT_FALSE(audio().soundEnabled);
    // Switching the sound off must not be heard, while switching it on again below adds exactly
    // one click.
    EXPECT_EQ(Clicks(), before);
    EXPECT_EQ(settings.SoundButton->sprite(), settings.SoundOff);
    // The fallback of -1 is no state the button can store, so a key that was not written fails
    // instead of passing as "off".
    EXPECT_EQ(platform::Preferences::GetInt(AccountData::soundKey, -1), 0);

    settings.ToggleSound();
    EXPECT_TRUE(audio().soundEnabled);
    EXPECT_EQ(Clicks(), before + 1);
    EXPECT_EQ(settings.SoundButton->sprite(), settings.SoundOn);
    EXPECT_EQ(platform::Preferences::GetInt(AccountData::soundKey, -1), 1);
}

TEST_F(Screens, MusicAndLanguageButtonsShowTheStateStoredAtOnce) {
    auto& settings = Show<game::SettingsMenu>(MenuType::SettingsMenu);
    settings.ToggleMusic();
    EXPECT_FALSE(audio().musicEnabled);
    EXPECT_EQ(settings.MusicButton->sprite(), settings.MusicOff);
    EXPECT_EQ(platform::Preferences::GetInt(AccountData::musicKey, -1), 0);

    // The fixture starts in English, so choosing Polish is a real change, and both language
    // buttons have to swap their sprites.
    settings.SelectPL();
    EXPECT_EQ(settings.PLButton->sprite(), settings.PLOn);
    EXPECT_EQ(settings.ENButton->sprite(), settings.ENOff);
    EXPECT_EQ(platform::Preferences::GetInt(AccountData::languageKey, -1),
              static_cast<int32_t>(Language::PL));
    // The screen's own labels follow at once.
    const auto* title =
        settings.transform().Find("Title")->gameObject().GetComponent<platform::Text>();
    EXPECT_EQ(title->text(), "Ustawienia");
}

TEST_F(Screens, EnglishChosenTwiceChangesNothingVisible) {
    auto& settings = Show<game::SettingsMenu>(MenuType::SettingsMenu);
    // The first choice brings the screen into its settled state; the second one, after the look,
    // is the one under test.
    settings.SelectEN();
    std::vector<std::string> texts;
    std::vector<const platform::Sprite*> sprites;
    // Takes down the state of the screen anew on each call: the four button sprites and the text
    // of each label below the screen. The texts are cleared first because they are appended, while
    // the sprite list is replaced whole.
    auto look = [&] {
        texts.clear();
        sprites = {settings.ENButton->sprite(), settings.PLButton->sprite(),
                   settings.MusicButton->sprite(), settings.SoundButton->sprite()};
        std::vector<platform::Text*> labels;
        settings.gameObject().GetComponentsInChildren(labels);
        for (const platform::Text* label : labels) {
            texts.push_back(label->text());
        }
    };
    look();
    const auto textsBefore = texts;
    const auto spritesBefore = sprites;
    settings.SelectEN();
    look();
    EXPECT_EQ(texts, textsBefore);
    EXPECT_EQ(sprites, spritesBefore);
    EXPECT_EQ(settings.ENButton->sprite(), settings.ENOn);
    EXPECT_EQ(platform::Preferences::GetInt(AccountData::languageKey, -1),
              static_cast<int32_t>(Language::EN));
}

// ---- exit confirmation ----

TEST_F(Screens, ExitConfirmationActsOnlyAsItWasLastAsked) {
    auto& confirm =
        *static_cast<game::ConfirmExitMenu*>(menus().GetMenu(MenuType::ConfirmExitMenu));
    // Both questions share one dialog and one accept button. Asking them in turn over several
    // rounds brings out an action left over from an earlier asking: it would quit when only the
    // run is to be left, or go to the main menu when the game is to end.
    for (int32_t round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        menus().ShowConfirmExitGameMenu();
        // The run question is asked last, so accepting must lead to the main menu and must not
        // request a quit.
        menus().ShowConfirmExitRunMenu();
        EXPECT_EQ(confirm.text->text(), game::Localized(LocalizedString::LEAVE_RUN));
        confirm.acceptButton->Click();
        EXPECT_EQ(menus().menuQueue, std::vector<MenuType>{MenuType::MainMenu});
        EXPECT_FALSE(platform::Application::quitRequested());

        menus().ShowConfirmExitRunMenu();
        menus().ShowConfirmExitGameMenu();
        EXPECT_EQ(confirm.text->text(), game::Localized(LocalizedString::EXIT_GAME));
        confirm.acceptButton->Click();
        EXPECT_TRUE(platform::Application::quitRequested());
        // Accepting the exit only requests it; the dialog stays the last screen in the queue.
        EXPECT_EQ(menus().LastInQueue(), MenuType::ConfirmExitMenu);
        // The request is global and would stay set, so it is cleared for the next round's check
        // that leaving a run does not quit.
        platform::Application::Reset();
    }
}

TEST_F(Screens, TheAcceptButtonStillClicksAfterItsActionIsReplaced) {
    menus().ShowConfirmExitRunMenu();
    // Asking a second time replaces the accept action. The click sound must survive that and still
    // be heard once, not twice.
    menus().ShowConfirmExitRunMenu();
    auto& confirm =
        *static_cast<game::ConfirmExitMenu*>(menus().GetMenu(MenuType::ConfirmExitMenu));
    const int32_t before = Clicks();
    confirm.acceptButton->Click();
    EXPECT_EQ(Clicks(), before + 1);
}

// ---- main menu ----

TEST_F(Screens, StarPlusPlusFromTwentyFiveStarsAwardsTheLastFiveOnly) {
    EarnStars(25);
    ASSERT_EQ(account().sumOfStars, 25);
    game::MainMenu::StarPlusPlus();
    EXPECT_EQ(account().sumOfStars, 30);
    // Thirty stars are ten on each of three tracks, so the five new ones must have filled whatever
    // the first 25 had left open.
    for (const AchievementType track :
         {AchievementType::distance, AchievementType::score, AchievementType::time}) {
        EXPECT_EQ(account().GetCollectedStars(track), 10);
    }
    // A car needs five stars for each step of its number, so 30 stars reach 30 / 5 = 6, the number
    // of the last car.
    EXPECT_EQ(account().unlockedCars, 6);
    // With all the stars earned, a further call must not push the sum past 30.
    game::MainMenu::StarPlusPlus();
    EXPECT_EQ(account().sumOfStars, 30);
}

// ---- cars ----

TEST_F(Screens, CarTilesShowTheStarsEachCarNeeds) {
    auto& cars = Show<game::CarMenu>(MenuType::CarMenu);
    ASSERT_EQ(cars.carSelections.size(), 7u);
    for (int32_t car = 0; car < 7; ++car) {
        SCOPED_TRACE(car);
        const game::CarSelection& tile = *cars.carSelections[static_cast<size_t>(car)];
        EXPECT_EQ(tile.carNumber, car);
        // Car 0 is free, car 1 needs 5 stars and car 6 needs 30.
        EXPECT_EQ(tile.starsToUnlockText->text(), std::to_string(car * 5));
        const auto* rect = tile.gameObject().GetComponent<platform::RectTransform>();
        // The tiles stand 500 apart around the middle of the content: car 0 at -1500, car 3 at 0,
        // car 6 at 1500.
        EXPECT_FLOAT_EQ(rect->anchoredPosition().x, static_cast<float>(car * 500 - 1500));
    }
    // Seven tiles of 500 make the width of 3500.
    EXPECT_EQ(cars.Content->sizeDelta(), glm::vec2(3500.0f, 300.0f));
}

TEST_F(Screens, TwelveStarsShowThreeCarsInColourAndTheRestLocked) {
    EarnStars(12);
    auto& cars = Show<game::CarMenu>(MenuType::CarMenu);
    const auto* resources = game::ResourcesManager::Instance.Get();
    for (int32_t car = 0; car < 7; ++car) {
        SCOPED_TRACE(car);
        const game::CarSelection& tile = *cars.carSelections[static_cast<size_t>(car)];
        // Twelve stars cover car 2, which needs 10, but not car 3, which needs 15.
        const bool unlocked = car <= 2;
        EXPECT_EQ(tile.carImage->sprite(), unlocked
                                               ? resources->UnlockedCar[static_cast<size_t>(car)]
                                               : resources->LockedCar[static_cast<size_t>(car)]);
        // The mask carries the car's colour, so it is on only for an unlocked car; the lock and
        // the star count are its opposite.
        EXPECT_EQ(tile.carMask->enabled(), unlocked);
        EXPECT_EQ(tile.locked->enabled(), !unlocked);
        EXPECT_EQ(tile.starsToUnlockText->enabled(), !unlocked);
        EXPECT_EQ(tile.locked->gameObject().activeSelf(), !unlocked);
        if (unlocked) {
            EXPECT_EQ(tile.carMask->color(), account().GetCarColor(car));
        }
    }
}

TEST_F(Screens, ALockedCarTappedOnlyClicks) {
    auto& cars = Show<game::CarMenu>(MenuType::CarMenu);
    const int32_t before = Clicks();
    // No stars are earned here and car 3 needs 15, so the tap may sound but must leave the choice,
    // the marks and the stored number at car 0.
    cars.carSelections[3]->SelectCarInMenu();
    EXPECT_EQ(Clicks(), before + 1);
    EXPECT_EQ(account().GetSelectedCar(), 0);
    EXPECT_TRUE(cars.carSelections[0]->selected->enabled());
    EXPECT_FALSE(cars.carSelections[3]->selected->enabled());
    EXPECT_EQ(platform::Preferences::GetInt(AccountData::selectedCarKey, -1), 0);
}

// The frames that are opaque black, by position.
std::vector<int32_t> Framed(const game::CarMenu& cars) {
    std::vector<int32_t> framed;
    for (size_t i = 0; i < cars.ColorSelections.size(); ++i) {
        if (cars.ColorSelections[i]->color() == glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) {
            framed.push_back(static_cast<int32_t>(i));
        } else {
            // A frame is either opaque black or fully clear. Another colour is reported here, so a
            // half-faded frame does not pass as an unframed one.
            EXPECT_EQ(cars.ColorSelections[i]->color(), glm::vec4(0.0f));
        }
    }
    return framed;
}

TEST_F(Screens, AnotherCarSelectedFramesThatCarsStoredColour) {
    // Five stars unlock car 1, without which the tap on its tile would not select it.
    EarnStars(5);
    // The two cars get different colour numbers, so the framed position tells whose stored colour
    // the screen has read.
    account().SetSelectedColorNumber(0, 2);
    account().SetSelectedColorNumber(1, 4);
    auto& cars = Show<game::CarMenu>(MenuType::CarMenu);
    EXPECT_EQ(Framed(cars), std::vector<int32_t>{2});

    cars.carSelections[1]->SelectCarInMenu();
    EXPECT_EQ(account().GetSelectedCar(), 1);
    EXPECT_EQ(platform::Preferences::GetInt(AccountData::selectedCarKey, -1), 1);
    EXPECT_EQ(Framed(cars), std::vector<int32_t>{4});
    EXPECT_FALSE(cars.carSelections[0]->selected->enabled());
    EXPECT_TRUE(cars.carSelections[1]->selected->enabled());
    const auto& palette = game::ResourcesManager::Instance->CarColorPalettes[1].color;
    EXPECT_EQ(cars.carSelections[1]->carMask->color(), palette[4]);

    // A colour goes to the car selected at the moment: car 1 changes from 4 to 1, and car 0 keeps
    // its 2.
    cars.SelectColor(1);
    EXPECT_EQ(Framed(cars), std::vector<int32_t>{1});
    EXPECT_EQ(account().GetSelectedColorNumber(1), 1);
    EXPECT_EQ(account().GetSelectedColorNumber(0), 2);
    EXPECT_EQ(cars.carSelections[1]->carMask->color(), palette[1]);
}

TEST_F(Screens, TheColourBarFitsThePaletteUpToTheNumberOfFrames) {
    struct Case {
        size_t paletteLength;
        int32_t shown;
        float width;
    };
    // The width grows by 132 for each colour shown, on top of 133: 4 * 132 + 133 = 661, 6 * 132 +
    // 133 = 925 and 132 + 133 = 265. Nine colours are cut down to the six frames the screen has,
    // so they give the same bar as six.
    const Case cases[] = {{4, 4, 661.0f}, {6, 6, 925.0f}, {9, 6, 925.0f}, {1, 1, 265.0f}};
    auto& cars = Show<game::CarMenu>(MenuType::CarMenu);
    ASSERT_EQ(cars.ColorSelections.size(), 6u);
    ASSERT_EQ(cars.count, 6);
    // A reference into the resources manager, not a copy, so each assignment below changes the
    // palette the screen works from.
    auto& palette = game::ResourcesManager::Instance->CarColorPalettes[0].color;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paletteLength);
        palette.assign(c.paletteLength, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
        // Selecting the car again makes the bar follow the changed palette. The cases shrink and
        // grow it, so swatches hidden for one case have to come back for the next.
        cars.SelectCar(0);
        EXPECT_EQ(cars.ColorBar->sizeDelta(), glm::vec2(c.width, 110.0f));
        for (int32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(cars.Colors[static_cast<size_t>(i)]->gameObject().activeSelf(), i < c.shown);
            EXPECT_EQ(cars.ColorSelections[static_cast<size_t>(i)]->gameObject().activeSelf(),
                      i < c.shown);
        }
    }
}

TEST_F(Screens, AStoredColourBeyondThePaletteFramesAndTintsItsFirstColour) {
    // Car 0 has far fewer colours than 17. Such a number must not be used as an index; the frame
    // and the tint both fall back to colour 0, so they still agree.
    account().SetSelectedColorNumber(0, 17);
    auto& cars = Show<game::CarMenu>(MenuType::CarMenu);
    EXPECT_EQ(Framed(cars), std::vector<int32_t>{0});
    const auto& palette = game::ResourcesManager::Instance->CarColorPalettes[0].color;
    EXPECT_EQ(cars.carSelections[0]->carMask->color(), palette[0]);
}

TEST_F(Screens, ASwatchTappedSelectsItsOwnColour) {
    auto& cars = Show<game::CarMenu>(MenuType::CarMenu);
    // The press goes through the button and not through SelectColor, so it also checks that the
    // swatch passes its own number on.
    cars.Colors[3]->gameObject().GetComponent<platform::Button>()->Click();
    EXPECT_EQ(account().GetSelectedColorNumber(0), 3);
    EXPECT_EQ(Framed(cars), std::vector<int32_t>{3});
}

TEST_F(Screens, ALockedCarTappedSaysHowManyMoreStarsItNeeds) {
    struct Case {
        int32_t stars;
        int32_t car;
        Language language;
        const char* hint;
    };
    // The number in the hint is the car's price less the stars owned: 3 * 5 - 0 = 15, 15 - 12 = 3,
    // 6 * 5 - 12 = 18 and 15 - 14 = 1.
    const Case cases[] = {
        {0, 3, Language::EN, "Stars still needed for this car: 15"},
        {12, 3, Language::EN, "Stars still needed for this car: 3"},
        {12, 6, Language::EN, "Stars still needed for this car: 18"},
        {14, 3, Language::PL, "Brakujące gwiazdki do tego samochodu: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        game::LocalizationManager::ChangeLanguage(c.language);
        // The cases share one account and stars are only ever added, so this tops up the
        // difference: 0, 12, 0 and 2. New cases must keep the star counts from falling.
        EarnStars(c.stars - account().sumOfStars);
        // Going by the main menu makes the car screen open afresh, so the usual hint is back, and
        // in this case's language, before it is noted.
        menus().ShowMenu(MenuType::MainMenu);
        auto& cars = Show<game::CarMenu>(MenuType::CarMenu);
        ASSERT_NE(cars.hintText.Get(), nullptr);
        const std::string hint = cars.hintText->text();
        // The tap goes through the tile's button, as a player's would, so the tile's wiring is
        // checked along with the text.
        cars.carSelections[static_cast<size_t>(c.car)]
            ->gameObject()
            .GetComponent<platform::Button>()
            ->Click();
        EXPECT_EQ(cars.hintText->text(), c.hint);
        EXPECT_EQ(account().GetSelectedCar(), 0);
        // An unlocked car tapped chooses it and says nothing new.
        cars.carSelections[0]->SelectCarInMenu();
        EXPECT_EQ(cars.hintText->text(), c.hint);
        menus().ShowMenu(MenuType::MainMenu);
        menus().ShowMenu(MenuType::CarMenu);
        EXPECT_EQ(cars.hintText->text(), hint) << "the hint comes back on the next visit";
    }
}

TEST_F(Screens, YGivesTheChosenCarItsNextColourOnTheCarScreen) {
    struct Case {
        int32_t car;
        int32_t stored;
        int32_t next;
    };
    // Car 0 has five colours, car 1 six.
    const Case cases[] = {{0, 0, 1}, {0, 3, 4}, {0, 4, 0}, {0, 17, 1}, {1, 5, 0}};
    // Car 1, used by the last case, needs five stars.
    EarnStars(5);
    // The next colour wraps at the end of the palette: 4 goes to 0 with five colours, 5 goes to 0
    // with six. A stored 17 counts as colour 0, so its next is 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.car) + " " + std::to_string(c.stored));
        account().SetSelectedCar(c.car);
        account().SetSelectedColorNumber(c.car, c.stored);
        // The car and the colour were stored behind the screen's back, so it is left and shown
        // again to take them up.
        menus().ShowMenu(MenuType::MainMenu);
        auto& cars = Show<game::CarMenu>(MenuType::CarMenu);
        // The press is scripted for the input's current frame, so nothing happens until the steps
        // below run.
        input.KeyPress(input.frame(), platform::KeyCode::Y);
        Step(2);
        EXPECT_EQ(account().GetSelectedColorNumber(c.car), c.next);
        // Each car has a key of its own, the common prefix followed by the car's number.
        EXPECT_EQ(platform::Preferences::GetInt(
                      std::string(AccountData::selectedColorKey) + std::to_string(c.car), -1),
                  c.next);
        EXPECT_EQ(Framed(cars), std::vector<int32_t>{c.next});
        const auto& palette =
            game::ResourcesManager::Instance->CarColorPalettes[static_cast<size_t>(c.car)].color;
        EXPECT_EQ(cars.carSelections[static_cast<size_t>(c.car)]->carMask->color(),
                  palette[static_cast<size_t>(c.next)]);
    }
}

TEST_F(Screens, YGivesTheCarInARunItsNextColourAndKeepsIt) {
    menus().Play();
    // 240 frames are four seconds.
    Step(240);  // past the countdown
    auto* car = game::PlayerController::Instance.Get();
    ASSERT_NE(car, nullptr);
    const auto& palette = game::ResourcesManager::Instance->CarColorPalettes[0].color;
    // Gathers the colours of the car's paint: of all renderers below the car, those whose material
    // uses the mask shader. Other materials are left out, since the palette does not tint them.
    auto paint = [&] {
        std::vector<platform::MeshRenderer*> renderers;
        car->gameObject().GetComponentsInChildren(renderers);
        std::vector<glm::vec4> colours;
        for (const platform::MeshRenderer* renderer : renderers) {
            if (renderer->material().shaderName() == platform::kMaskShaderName) {
                colours.push_back(renderer->material().GetColor("_Color"));
            }
        }
        return colours;
    };
    // With an empty list the loop over the colours below would check nothing and pass.
    ASSERT_FALSE(paint().empty());
    // One press more than car 0's five colours, so the choice wraps and moves on: 1, 2, 3, 4, 0,
    // 1. That is why the stored number at the end is 1.
    for (int32_t press = 1; press <= 6; ++press) {
        SCOPED_TRACE(press);
        input.KeyPress(input.frame(), platform::KeyCode::Y);
        Step(2);
        const auto expected = static_cast<size_t>(press % static_cast<int32_t>(palette.size()));
        EXPECT_EQ(account().GetSelectedColorNumber(0), static_cast<int32_t>(expected));
        for (const glm::vec4& colour : paint()) {
            EXPECT_EQ(colour, palette[expected]);
        }
    }
    EXPECT_EQ(platform::Preferences::GetInt(std::string(AccountData::selectedColorKey) + "0", -1),
              1);
}

// ---- achievements ----

struct TilePlace {
    AchievementType track;
    // Counted from 0 within its own track, so the pair of track and index names one tile.
    int32_t starIndex;
    bool lit;
};

// Checks the star row against the tiles expected in it, listed from left to right: the width of
// the content, which tiles are active, where each one stands and whether its star is lit.
void ExpectRow(const game::AchievementMenu& menu, const std::vector<TilePlace>& row) {
    const auto n = static_cast<int32_t>(row.size());
    EXPECT_EQ(menu.count, n);
    EXPECT_EQ(menu.Content->sizeDelta().x, static_cast<float>(n * 450));
    int32_t active = 0;
    // Counts over all tiles, not just the expected ones, so a tile that should have been hidden is
    // noticed too.
    for (const auto& track : menu.achievements) {
        for (const auto& tile : track) {
            active += tile->gameObject().activeSelf() ? 1 : 0;
        }
    }
    EXPECT_EQ(active, n);
    for (int32_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const TilePlace& place = row[static_cast<size_t>(i)];
        const game::Achievement& tile = *menu.achievements[static_cast<size_t>(place.track)]
                                                          [static_cast<size_t>(place.starIndex)];
        EXPECT_TRUE(tile.gameObject().activeSelf());
        const auto* rect = tile.gameObject().GetComponent<platform::RectTransform>();
        // The tiles are 450 apart and centred on 0: three stand at -450, 0 and 450, four at -675,
        // -225, 225 and 675.
        EXPECT_EQ(rect->anchoredPosition(),
                  glm::vec2(static_cast<float>(i * 450 - n * 225 + 225), -90.0f));
        const auto* resources = game::ResourcesManager::Instance.Get();
        EXPECT_EQ(tile.star->sprite(), place.lit ? resources->StarOn : resources->StarOff);
    }
}

TEST_F(Screens, WithNoStarsTheRowHoldsTheFirstStarOfEachTrack) {
    auto& menu = Show<game::AchievementMenu>(MenuType::AchievementMenu);
    ExpectRow(menu, {{AchievementType::distance, 0, false},
                     {AchievementType::score, 0, false},
                     {AchievementType::time, 0, false}});
    EXPECT_EQ(menu.achievementsText->text(), "Achievements");
}

TEST_F(Screens, AnEarnedStarComesFirstFollowedByTheNextOfEachTrack) {
    // One earned star moves the distance track on by one, so the row shows that star lit and the
    // track's next one, index 1, unlit.
    account().AddDistanceStar();
    auto& menu = Show<game::AchievementMenu>(MenuType::AchievementMenu);
    ExpectRow(menu, {{AchievementType::distance, 0, true},
                     {AchievementType::distance, 1, false},
                     {AchievementType::score, 0, false},
                     {AchievementType::time, 0, false}});
}

TEST_F(Screens, WithAllStarsTheRowIsThirtyLitTilesInTheOrderEarned) {
    game::MainMenu::StarPlusPlus();
    auto& menu = Show<game::AchievementMenu>(MenuType::AchievementMenu);
    std::vector<TilePlace> row;
    // The account's own list, in the order earned, serves as the expected row. With ten stars on
    // each track there is no next star to add, so nothing unlit follows.
    for (const auto& [track, star] : account().SortedAchievements) {
        row.push_back({static_cast<AchievementType>(track), star, true});
    }
    ASSERT_EQ(row.size(), 30u);
    ExpectRow(menu, row);
    // Built once: showing again makes no new tiles.
    const size_t objects = scene.objectCount();
    menus().ShowMenu(MenuType::MainMenu);
    menus().ShowMenu(MenuType::AchievementMenu);
    EXPECT_EQ(scene.objectCount(), objects);
}

TEST_F(Screens, TheRowSweepsToItsRightEndInHalfASecondWhileTheClockStands) {
    game::MainMenu::StarPlusPlus();
    // The game clock stands still while the row sweeps, so the sweep has to run on unscaled time;
    // on scaled time it would not move at all.
    platform::Time::SetTimeScale(0.0f);
    auto& menu = Show<game::AchievementMenu>(MenuType::AchievementMenu);
    platform::Scrollbar* bar = menu.ScrollView->horizontalScrollbar();
    ASSERT_NE(bar, nullptr);
    Step(27);  // 0.45 s
    EXPECT_TRUE(menu.autoAnimateScroll);
    EXPECT_GT(menu.scrollProgress, 0.85f);
    EXPECT_LT(menu.scrollProgress, 1.0f);
    // 31 frames in all, about 0.52 s and so just past the half second: the sweep must have ended
    // and landed on 1 exactly.
    Step(4);
    EXPECT_FALSE(menu.autoAnimateScroll);
    EXPECT_EQ(menu.scrollProgress, 1.0f);
    // The progress value alone would not show that the row has moved, so the scrollbar and the
    // scroll view are asked as well.
    EXPECT_EQ(bar->value(), 1.0f);
    EXPECT_NEAR(menu.ScrollView->horizontalNormalizedPosition(), 1.0f, 1e-3f);
}

// ---- tutorial and boards ----

TEST_F(Screens, TheSlideButtonStepsThroughTheSlidesAndBackToTheFirst) {
    auto& tutorial = Show<game::TutorialMenu>(MenuType::TutorialMenu);
    EXPECT_EQ(tutorial.tutorialSlide, 0);
    EXPECT_TRUE(tutorial.Slide0->activeSelf());
    tutorial.ShowNextSlide();
    EXPECT_EQ(tutorial.tutorialSlide, 1);
    EXPECT_FALSE(tutorial.Slide0->activeSelf());
    EXPECT_TRUE(tutorial.Slide1->activeSelf());
    EXPECT_EQ(tutorial.carText->text(), "Car");
    EXPECT_EQ(tutorial.scoreInfoText->text(), game::Localized(LocalizedString::SCORE_INFO));
    // Goes on to the last slide, number SlideCount() - 1, so the press after the loop is the one
    // that has to wrap to the first.
    for (int32_t slide = 2; slide < tutorial.SlideCount(); ++slide) {
        tutorial.ShowNextSlide();
        EXPECT_FALSE(tutorial.Slide1->activeSelf());
    }
    tutorial.ShowNextSlide();
    EXPECT_EQ(tutorial.tutorialSlide, 0);
    EXPECT_TRUE(tutorial.Slide0->activeSelf());
}

TEST_F(Screens, TheControlsPanelShowsKeysOnTheDesktopAndTouchesOnThePhone) {
    struct Case {
        platform::BuildKind build;
        bool windowsUi;
        bool keyboard;
    };
    // The keys are shown only on a desktop build with the panel's own switch on; either one
    // missing gives the touch lines.
    const Case cases[] = {{platform::BuildKind::Desktop, true, true},
                          {platform::BuildKind::Desktop, false, false},
                          {platform::BuildKind::Phone, true, false}};
    auto& ready = Show<game::ReadyMenu>(MenuType::ReadyMenu);
    auto* panel = ready.gameObject().GetComponentInChildren<game::TutorialMiniMenu>();
    ASSERT_NE(panel, nullptr);
    for (const Case& c : cases) {
        // Build and switch together give each case a number of its own in a failure message.
        SCOPED_TRACE(static_cast<int>(c.build) * 2 + (c.windowsUi ? 1 : 0));
        platform::Application::SetBuildKind(c.build);
        panel->WindowsUIOnWindows = c.windowsUi;
        // Both anchors in the wrong state first: the panel sets them whatever they were.
        panel->WindowsAnchor->SetActive(!c.keyboard);
        panel->MobileAnchor->SetActive(c.keyboard);
        // The panel chooses its anchors when it becomes active, so it is turned off and on to make
        // it choose again.
        panel->gameObject().SetActive(false);
        panel->gameObject().SetActive(true);
        EXPECT_EQ(panel->WindowsAnchor->activeSelf(), c.keyboard);
        EXPECT_EQ(panel->MobileAnchor->activeSelf(), !c.keyboard);
        if (c.keyboard) {
            EXPECT_EQ(panel->pressLeftText[0]->text(), "A or ← – move to the left lane");
            EXPECT_EQ(panel->pressUpText[0]->text(), "W or ↑ – speed up");
        } else {
            EXPECT_EQ(panel->holdToSlowDownText->text(),
                      game::Localized(LocalizedString::HOLD_TO_SLOW_DOWN));
        }
    }
    // The lines name the keys the player bound.
    platform::Application::SetBuildKind(platform::BuildKind::Desktop);
    panel->WindowsUIOnWindows = true;
    // Changes the live options directly. The panel's texts follow only when it is activated again
    // below.
    auto& bound = game::PlayerOptions::Current().keys;
    bound[static_cast<size_t>(game::DriveAction::LaneLeft)] = platform::KeyCode::J;
    bound[static_cast<size_t>(game::DriveAction::Faster)] = platform::KeyCode::Space;
    panel->gameObject().SetActive(false);
    panel->gameObject().SetActive(true);
    // Binding a key replaces the letter; the arrow named beside it stays.
    EXPECT_EQ(panel->pressLeftText[0]->text(), "J or ← – move to the left lane");
    EXPECT_EQ(panel->pressUpText[0]->text(), "Space or ↑ – speed up");
    // The options are global and the base fixture does not reset them, so the bindings are put
    // back here for the tests that follow.
    game::PlayerOptions::Reset();
    panel->pressLeftText.clear();  // an empty list is allowed
    platform::Application::SetBuildKind(platform::BuildKind::Desktop);
    panel->WindowsUIOnWindows = true;
    panel->gameObject().SetActive(false);
    panel->gameObject().SetActive(true);
    EXPECT_TRUE(panel->WindowsAnchor->activeSelf());
}

TEST_F(Screens, EveryBoardIsDrawnWithEqualChanceAndShowsItsOwnText) {
    constexpr int32_t kShows = 7000;
    std::array<int32_t, 7> drawn{};
    auto& boards =
        *static_cast<game::EducationalPanelMenu*>(menus().GetMenu(MenuType::EducationalPanelMenu));
    for (int32_t i = 0; i < kShows; ++i) {
        menus().ShowEducationalPanelMenu();
        // The board number is used as an index here and below, so it has to lie between 0 and 6.
        ++drawn[static_cast<size_t>(boards.currentPanel)];
        // The panels and texts are compared on eight of the 7000 shows: 0, 997, 1994 and so on up
        // to 6979.
        if (i % 997 == 0) {
            for (int32_t b = 0; b < 7; ++b) {
                EXPECT_EQ(boards.Panel[static_cast<size_t>(b)]->activeSelf(),
                          b == boards.currentPanel);
            }
            // The board's text is found by counting on from the first one, so the seven board
            // strings must stay next to each other and in panel order in the enum.
            const auto id = static_cast<LocalizedString>(
                static_cast<int32_t>(LocalizedString::EDUCATIONAL_BOARD_1) + boards.currentPanel);
            // The board's first line is its heading, the rest its text.
            EXPECT_EQ(boards.Heading[static_cast<size_t>(boards.currentPanel)]->text() + "\n" +
                          boards.Text[static_cast<size_t>(boards.currentPanel)]->text(),
                      game::Localized(id));
        }
    }
    // 1000 expected each; 4.5 standard deviations (about 130) either way.
    for (int32_t b = 0; b < 7; ++b) {
        SCOPED_TRACE(b);
        // Each count has a standard deviation of sqrt(7000 * 1/7 * 6/7), about 29.3, and 4.5 times
        // that is about 132.
        EXPECT_GT(drawn[static_cast<size_t>(b)], 870);
        EXPECT_LT(drawn[static_cast<size_t>(b)], 1130);
    }
}

// ---- every screen, both languages ----

TEST_F(Screens, NoLabelOverflowsItsBoxOnAnyScreenInEitherLanguage) {
    for (const Language language : {Language::EN, Language::PL}) {
        game::LocalizationManager::ChangeLanguage(language);
        // Goes through the menu types by number, so a screen added below kMenuTypeCount is
        // measured without a change here. Its name is looked up by the same number.
        for (int32_t i = 0; i < game::kMenuTypeCount; ++i) {
            const auto type = static_cast<MenuType>(i);
            SCOPED_TRACE(std::string(game::kMenuTypeNames[static_cast<size_t>(i)]) +
                         (language == Language::EN ? " en" : " pl"));
            app::OpenScreen(type);
            // These two screens belong to a run, so the run first gets 200 frames, a little over
            // three seconds, before it is paused or ended.
            if (type == MenuType::PauseMenu || type == MenuType::SummaryMenu) {
                Step(200);
            }
            if (type == MenuType::PauseMenu) {
                menus().ShowPauseMenu();
            } else if (type == MenuType::SummaryMenu) {
                // The summary is reached as in play, by ending the run with a collision. The
                // helper gets a callback that advances the game one frame per call.
                game::GameState::Instance->EndGame(game::DangerType::CollisionWithCar);
                support::LookAtTheFault([&] { Step(); });
            }
            // Stops the test here, since measuring the labels of another screen under this one's
            // name would say nothing.
            ASSERT_EQ(menus().LastInQueue(), type);
            // Two thirds of a second of frames go by before the labels are measured.
            Step(40);
            int32_t checked = 0;
            for (const app::LabelOverflow& overflow : app::FindOverflowingLabels(scene, &checked)) {
                ADD_FAILURE() << overflow.path << ": " << overflow.needed << " > "
                              << overflow.available << ": " << overflow.text;
            }
            // A scan that found no labels would report no overflow either, so at least one must
            // have been measured.
            EXPECT_GT(checked, 0);
            // Leaves each screen by the main menu, so the next one opens from the same place.
            menus().ShowMenu(MenuType::MainMenu);
        }
    }
}

}  // namespace
