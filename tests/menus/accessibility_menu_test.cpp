/*
 * Drives the accessibility screen through its buttons, as a player would, and follows each choice
 * to the places it must reach: the current options, the stored preferences, the sound mix and the
 * labels on the screen. The fixture opens the screen by way of the settings screen, so a test
 * starts with it in front. Options and group volumes are static and outlive a test, so the fixture
 * puts them back at its end. The later tests check the rounding of volume steps, reloading after a
 * restart and the button to the key screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "game_flow/menu_manager.h"
#include "menus/accessibility_menu.h"
#include "options/player_options.h"
#include "platform/audio/audio_output.h"
#include "platform/game_object.h"
#include "platform/preferences.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screen_world.h"

using game::AccessibilityMenu;
using game::MenuType;
using game::PlayerOptions;

namespace {

class AccessibilityScreen : public screen_test::ScreenWorld {
protected:
    // Goes through the settings screen instead of showing the menu directly, so that Back has a
    // screen to return to and the button between the two is tested as well.
    AccessibilityScreen() {
        menus().ShowMenu(MenuType::SettingsMenu);
        Click("SettingsMenu/Card/Accessibility");
    }
    // Undoes what the clicks changed in static state; without this the next test would start with
    // other switches or a quieter mix. Tests such as the one for volume steps count on starting at
    // full volume.
    ~AccessibilityScreen() override {
        PlayerOptions::Reset();
        platform::AudioOutput::SetGroupVolume(platform::OutputGroup::Music, 1.0f);
        platform::AudioOutput::SetGroupVolume(platform::OutputGroup::Effects, 1.0f);
    }

    // The cast is unchecked and relies on the menu manager holding an AccessibilityMenu under this
    // type.
    AccessibilityMenu& screen() {
        return *static_cast<AccessibilityMenu*>(menus().GetMenu(MenuType::AccessibilityMenu));
    }
    // Paths begin at the parent of the menu manager's object, so the first part names a screen, as
    // in "SettingsMenu/Card/Accessibility".
    platform::GameObject& Object(std::string_view path) {
        platform::Transform* found = menus().transform().parent()->Find(std::string(path));
        EXPECT_NE(found, nullptr) << path;
        return found->gameObject();
    }
    // A player's click on the button at the path, as the screen binds it.
    void Click(std::string_view path) {
        auto* button = Object(path).GetComponent<platform::Button>();
        // ASSERT_NE leaves the function with a plain return, so Click has to return void. It could
        // not stand in the constructor itself.
        ASSERT_NE(button, nullptr) << path;
        button->Click();
        // Lets a frame pass, so that the screen has taken in the click before anything is read.
        Step();
    }
    std::string Label(std::string_view path) {
        return Object(path).GetComponent<platform::Text>()->text();
    }
};

TEST_F(AccessibilityScreen, OpensFromSettingsAndBackReturnsThere) {
    EXPECT_EQ(menus().LastInQueue(), MenuType::AccessibilityMenu);
    EXPECT_TRUE(screen().gameObject().activeInHierarchy());
    menus().Back();
    EXPECT_EQ(menus().LastInQueue(), MenuType::SettingsMenu);
}

// Every switch: a click stores the new value at once and the button reads it back; a second
// click gives the old value back.
TEST_F(AccessibilityScreen, EachSwitchIsStoredAtOnceAndShownBack) {
    struct Case {
        std::string_view row;
        std::string_view key;
        std::function<bool()> value;
    };
    // Kept as a reference and read again after each click, so Current() must go on returning the
    // same object, changed in place.
    const PlayerOptions& options = PlayerOptions::Current();
    const Case cases[] = {
        {"Captions", PlayerOptions::kCaptionsKey, [&] { return options.captions; }},
        {"ReducedMotion", PlayerOptions::kReducedMotionKey, [&] { return options.reducedMotion; }},
        {"SlowerTraffic", PlayerOptions::kSlowerTrafficKey, [&] { return options.slowerTraffic; }},
        {"SingleSwitch", PlayerOptions::kSingleSwitchKey, [&] { return options.singleSwitch; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row));
        const std::string button = "AccessibilityMenu/Card/" + std::string(c.row) + "/Switch";
        // A switch has to start off, or the two clicks below would be expected in the wrong order.
        ASSERT_FALSE(c.value());
        EXPECT_EQ(Label(button + "/Label"), "Off");
        Click(button);
        EXPECT_TRUE(c.value());
        // The fallback of -1 is neither on nor off, so a key that was never written cannot pass
        // for a stored 0 or 1.
        EXPECT_EQ(platform::Preferences::GetInt(c.key, -1), 1);
        EXPECT_EQ(Label(button + "/Label"), "On");
        Click(button);
        EXPECT_FALSE(c.value());
        EXPECT_EQ(platform::Preferences::GetInt(c.key, -1), 0);
        EXPECT_EQ(Label(button + "/Label"), "Off");
    }
}

TEST_F(AccessibilityScreen, TextSizeMarksOnlyTheChosenSize) {
    // 100 comes last, so it has to be reached by a real change from 125 and is not just found in
    // place.
    for (const int32_t percent : {150, 125, 100}) {
        SCOPED_TRACE(percent);
        Click("AccessibilityMenu/Card/TextSize/Size" + std::to_string(percent));
        EXPECT_EQ(PlayerOptions::Current().textSizePercent, percent);
        EXPECT_EQ(platform::Preferences::GetInt(PlayerOptions::kTextSizeKey, -1), percent);
        // Goes over all the sizes, so the mark of the size chosen before must have gone out as
        // well.
        for (const int32_t other : PlayerOptions::kTextSizes) {
            EXPECT_EQ(
                Object("AccessibilityMenu/Card/TextSize/Size" + std::to_string(other) + "/Mark")
                    .activeSelf(),
                other == percent)
                << other;
        }
    }
}

// The steps stay on whole tenths however often they are taken, stop at both ends, are stored,
// and reach the mix's group at once.
TEST_F(AccessibilityScreen, VolumeStepsStayOnTenthsWithinRangeAndReachTheMix) {
    struct Case {
        std::string_view row;
        std::string_view key;
        platform::OutputGroup group;
        // A pointer to the member lets the same steps run on either volume.
        float PlayerOptions::*field;
    };
    const Case cases[] = {
        {"MusicVolume", PlayerOptions::kMusicVolumeKey, platform::OutputGroup::Music,
         &PlayerOptions::musicVolume},
        {"EffectsVolume", PlayerOptions::kEffectsVolumeKey, platform::OutputGroup::Effects,
         &PlayerOptions::effectsVolume},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row));
        const std::string row = "AccessibilityMenu/Card/" + std::string(c.row);
        // From full volume, ten tenths, seven steps down leave three: 0.3, shown as "30%".
        for (int32_t i = 0; i < 7; ++i) {
            Click(row + "/Down");
        }
        EXPECT_FLOAT_EQ(PlayerOptions::Current().*c.field, 0.3f);
        EXPECT_FLOAT_EQ(platform::Preferences::GetFloat(c.key, -1.0f), 0.3f);
        EXPECT_FLOAT_EQ(platform::AudioOutput::GroupVolume(c.group), 0.3f);
        EXPECT_EQ(Label(row + "/Value"), "30%");
        // Three of these steps reach zero and two more push against the end. Zero is compared
        // exactly, so no rounding remainder such as 0.00000003 may be left over.
        for (int32_t i = 0; i < 5; ++i) {
            Click(row + "/Down");
        }
        EXPECT_EQ(PlayerOptions::Current().*c.field, 0.0f);
        EXPECT_EQ(Label(row + "/Value"), "0%");
        // Ten steps climb back to full volume and two go beyond it, where the value must stay at
        // exactly 1.
        for (int32_t i = 0; i < 12; ++i) {
            Click(row + "/Up");
        }
        EXPECT_EQ(PlayerOptions::Current().*c.field, 1.0f);
        EXPECT_EQ(platform::AudioOutput::GroupVolume(c.group), 1.0f);
        EXPECT_EQ(Label(row + "/Value"), "100%");
    }
}

TEST_F(AccessibilityScreen, SteppedVolumeSnapsToTenths) {
    struct Case {
        float from;
        int32_t tenths;
        float to;
    };
    // A value off the grid is brought onto it: 0.34 and one step up give 0.4, where plain adding
    // would give 0.44. Results outside the range are cut to its ends, so 0.96 and one step up give
    // 1.0.
    for (const Case& c : {Case{0.3f, 1, 0.4f}, Case{0.34f, 1, 0.4f}, Case{0.96f, 1, 1.0f},
                          Case{0.05f, -1, 0.0f}, Case{0.0f, -1, 0.0f}, Case{1.0f, 3, 1.0f}}) {
        EXPECT_FLOAT_EQ(AccessibilityMenu::SteppedVolume(c.from, c.tenths), c.to)
            << c.from << " " << c.tenths;
    }
}

// What the screen stored is what the next start reads back, and the screen shows it then.
TEST_F(AccessibilityScreen, ChoicesSurviveARestart) {
    Click("AccessibilityMenu/Card/TextSize/Size150");
    Click("AccessibilityMenu/Card/Captions/Switch");
    Click("AccessibilityMenu/Card/SlowerTraffic/Switch");
    // Effects go down once and music twice, so that the two volumes would be noticed if they were
    // stored under each other's key.
    Click("AccessibilityMenu/Card/EffectsVolume/Down");
    Click("AccessibilityMenu/Card/MusicVolume/Down");
    Click("AccessibilityMenu/Card/MusicVolume/Down");
    // A copy, because Reset below changes the current options.
    const PlayerOptions chosen = PlayerOptions::Current();

    // Stands in for the restart: the options in memory go back to their defaults, and Load can get
    // the choices only from the preferences.
    PlayerOptions::Reset();
    PlayerOptions::Load();
    const PlayerOptions& loaded = PlayerOptions::Current();
    EXPECT_EQ(loaded.textSizePercent, 150);
    EXPECT_TRUE(loaded.captions);
    EXPECT_TRUE(loaded.slowerTraffic);
    // This switch was not touched, so reading the others back must not turn it on.
    EXPECT_FALSE(loaded.reducedMotion);
    EXPECT_FLOAT_EQ(loaded.effectsVolume, chosen.effectsVolume);
    EXPECT_FLOAT_EQ(loaded.musicVolume, 0.8f);

    menus().Back();
    menus().ShowMenu(MenuType::AccessibilityMenu);
    EXPECT_EQ(Label("AccessibilityMenu/Card/MusicVolume/Value"), "80%");
    EXPECT_EQ(Label("AccessibilityMenu/Card/Captions/Switch/Label"), "On");
    EXPECT_TRUE(Object("AccessibilityMenu/Card/TextSize/Size150/Mark").activeSelf());
}

// The key screen's button is offered exactly when the game has a key screen to open.
TEST_F(AccessibilityScreen, ControlsButtonOnlyWhereAKeyScreenExists) {
    const auto controls = AccessibilityMenu::ControlsMenuType();
    // Two things are needed: a menu type for the key screen, and a screen held under that type.
    // The button has to be hidden if either is missing.
    const bool exists = controls && menus().GetMenu(*controls) != nullptr;
    EXPECT_EQ(Object("AccessibilityMenu/Card/Controls").activeSelf(), exists);
    // Called on the screen directly, so that the case with a hidden button is tried too; then the
    // call must leave the player where they are.
    screen().ShowControls();
    EXPECT_EQ(menus().LastInQueue(), exists ? *controls : MenuType::AccessibilityMenu);
}

}  // namespace
