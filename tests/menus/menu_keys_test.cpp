/*
 * Drives the menus with scripted keys in a headless game and checks which button holds the focus,
 * which screens are queued and which key a driving action is bound to. Most tests share a fixture
 * that owns one game and resets the player's options before and after it. A key goes into the
 * scripted input and takes effect over the frames stepped next, so each check follows a step. The
 * focus is read back as a button's path: a test tabs to a path, presses a key, then looks at the
 * screen on top. The pad legend test builds a game of its own for each language.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localization/localization_manager.h"
#include "menus/controls_menu.h"
#include "menus/menu_keys.h"
#include "app/screen_app.h"
#include "menus/played_game.h"
#include "menus/tutorial_menu.h"
#include "options/player_options.h"
#include "platform/ui/text.h"

using game::DriveAction;
using game::MenuType;
using game::PlayerOptions;
using platform::KeyCode;
using played_test::PlayedGame;

namespace {

class MenuKeysTest : public testing::Test {
protected:
    // The game member is built before this body runs and destroyed after the destructor's body, so
    // both resets happen while the game and its store are alive.
    MenuKeysTest() { PlayerOptions::Reset(); }
    ~MenuKeysTest() override { PlayerOptions::Reset(); }

    game::MenuKeys& keys() const { return *game::MenuKeys::Instance.Get(); }
    // A real path begins with a slash, so "none" can't be mistaken for a button.
    std::string Focused() const {
        const platform::Button* button = keys().focused();
        return button != nullptr ? PlayedGame::PathOf(*button) : std::string("none");
    }
    // Tabs on until the focus rests on the button at the path; false once it has come round.
    bool TabTo(const std::string& path) {
        // The focus is looked at before the key is pressed, so a button already focused costs no
        // Tab. The bound ends the search when the path is on no button the focus reaches.
        for (int32_t i = 0; i < 40; ++i) {
            // The slash in front makes the match begin at a whole object name: "Card/LaneLeft/Key"
            // can't match inside a longer name that merely ends in "Card".
            if (Focused().ends_with("/" + path)) {
                return true;
            }
            game.PressKey(KeyCode::Tab);
        }
        return false;
    }
    // The key stays down for the whole frames that fit in the given seconds. The three frames
    // after the release let the menus act on it before the caller checks anything.
    void Hold(KeyCode key, float seconds) {
        game.input.KeyDown(game.input.frame(), key);
        game.Run(seconds);
        game.input.KeyUp(game.input.frame(), key);
        game.Step(3);
    }
    std::vector<MenuType> Queue() const { return game.menus().menuQueue; }

    PlayedGame game;
};

TEST_F(MenuKeysTest, ArrowsMoveTheFocusWhereTheyPoint_TabInReadingOrder) {
    EXPECT_EQ(Focused(), "none") << "nothing is focused before a key is used";
    ASSERT_TRUE(TabTo("MainMenu/Play"));
    // Each row starts where the one before left the focus, so their order matters. Right from
    // Settings reaches Info, a second Right stays there, and Left then goes back to Settings.
    const struct {
        KeyCode key;
        const char* to;
    } steps[] = {
        {KeyCode::DownArrow, "MainMenu/Tutorial"}, {KeyCode::RightArrow, "MainMenu/Settings"},
        {KeyCode::RightArrow, "MainMenu/Info"},    {KeyCode::RightArrow, "MainMenu/Info"},
        {KeyCode::LeftArrow, "MainMenu/Settings"}, {KeyCode::UpArrow, "MainMenu/Play"},
        {KeyCode::Tab, "MainMenu/Cars"},           {KeyCode::Tab, "MainMenu/Stars"},
    };
    for (const auto& step : steps) {
        game.PressKey(step.key);
        EXPECT_TRUE(Focused().ends_with(step.to)) << step.to << ", not " << Focused();
    }
    // Shift+Tab goes back.
    game.input.KeyDown(game.input.frame(), KeyCode::LeftShift);
    // PressKey steps the frames while Shift is still down, so the Tab is seen together with it.
    // The last row left the focus on Stars, and one step back is Cars.
    game.PressKey(KeyCode::Tab);
    game.input.KeyUp(game.input.frame(), KeyCode::LeftShift);
    EXPECT_TRUE(Focused().ends_with("MainMenu/Cars")) << Focused();
}

TEST_F(MenuKeysTest, TheFocusIsSeenAsARing_AndATouchPutsItAway) {
    game.PressKey(KeyCode::Tab);
    const platform::Button* focused = keys().focused();
    ASSERT_NE(focused, nullptr);
    const platform::Transform* ring = focused->transform().Find("FocusRing");
    ASSERT_NE(ring, nullptr) << "the ring sits on the focused button";
    EXPECT_TRUE(ring->gameObject().activeInHierarchy());
    // The finger goes down in one frame and up in the next, and the three steps cover both.
    game.input.TouchDown(game.input.frame(), 0, {5.0f, 5.0f});
    game.input.TouchUp(game.input.frame() + 1, 0, {5.0f, 5.0f});
    game.Step(3);
    EXPECT_EQ(keys().focused(), nullptr);
    // This reads the ring through the pointer found earlier, so the ring has to be switched off,
    // not destroyed, when the focus goes.
    EXPECT_FALSE(ring->gameObject().activeInHierarchy());
}

// Start, pick a car, pause, resume and leave a run, with the keys alone.
TEST_F(MenuKeysTest, TheWholeGameWithoutAMouse) {
    const MenuType M = MenuType::MainMenu, Cars = MenuType::CarMenu, R = MenuType::ReadyMenu,
                   G = MenuType::InGameUI, P = MenuType::PauseMenu;
    const struct {
        const char* focus;  // tabbed to, then pressed with the key; empty: the key alone
        KeyCode key;
        std::vector<MenuType> queue;
    } steps[] = {
        {"MainMenu/Cars", KeyCode::Return, {M, Cars}},
        {"CarMenu/Play", KeyCode::Space, {M, Cars, R}},
        {"ReadyMenu/Play", KeyCode::Return, {M, Cars, R, G}},
        {"", KeyCode::P, {M, Cars, R, G, P}},
        {"PauseMenu/Card/Resume", KeyCode::Return, {M, Cars, R, G}},
        {"", KeyCode::Escape, {M, Cars, R, G, P}},
        {"PauseMenu/Card/Menu", KeyCode::Return, {M}},
    };
    // One game runs through all the rows. P adds PauseMenu to {M, Cars, R, G}, Resume takes just
    // that off again, and Menu at the end clears the queue down to {M}.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.focus);
        if (step.focus[0] != '\0') {
            ASSERT_TRUE(TabTo(step.focus)) << "never focused";
        }
        game.PressKey(step.key);
        EXPECT_EQ(Queue(), step.queue);
    }
}

TEST_F(MenuKeysTest, InTheRunTheKeysDriveAndFocusNothing) {
    ASSERT_TRUE(game.Press("MainMenu/Play"));
    // On a menu these keys move the focus or press the focused button. The run was started by
    // touch, so the focus is empty from the outset and has to stay so.
    for (const KeyCode key : {KeyCode::Tab, KeyCode::DownArrow, KeyCode::Return, KeyCode::Space}) {
        game.PressKey(key);
        EXPECT_EQ(keys().focused(), nullptr);
        EXPECT_EQ(game.Top(), MenuType::InGameUI);
    }
}

TEST_F(MenuKeysTest, OneKeyPlay_TapScans_HoldPresses_HoldInTheRunPauses) {
    // Set after the fixture's reset, and undone by the reset in its destructor, so the next test
    // starts without it.
    PlayerOptions::Current().singleSwitch = true;
    game.PressKey(KeyCode::Space);
    const std::string first = Focused();
    EXPECT_NE(first, "none");
    game.PressKey(KeyCode::Space);
    EXPECT_NE(Focused(), first) << "a tap moves on";
    EXPECT_EQ(game.Top(), MenuType::MainMenu) << "a tap presses nothing";
    ASSERT_TRUE(TabTo("MainMenu/Play"));
    Hold(KeyCode::Space, 0.9f);
    ASSERT_EQ(game.Top(), MenuType::InGameUI) << "a hold presses";
    game.Run(4.0f);  // the countdown
    // The two holds lie on either side of the length that pauses a run: 0.5 s leaves InGameUI on
    // top, 1.2 s brings PauseMenu.
    Hold(KeyCode::Space, 0.5f);
    EXPECT_EQ(game.Top(), MenuType::InGameUI) << "a short hold in the run is a lane step";
    Hold(KeyCode::Space, 1.2f);
    EXPECT_EQ(game.Top(), MenuType::PauseMenu);
}

TEST_F(MenuKeysTest, ControlsScreen_APickedRowTakesTheNextKey) {
    // The lane keys are the bindings expected afterwards, starting from A for left and D for
    // right. Picking D for left hands A to right, so no key serves both. A refused key leaves both
    // bindings and the label as they were.
    const struct {
        game::Language language;
        KeyCode key;
        KeyCode laneLeft, laneRight;
        const char* leftLabel;
        bool refused;
    } cases[] = {
        {game::Language::EN, KeyCode::J, KeyCode::J, KeyCode::D, "J", false},
        {game::Language::EN, KeyCode::D, KeyCode::D, KeyCode::A, "D", false},  // swapped
        {game::Language::EN, KeyCode::Alpha7, KeyCode::Alpha7, KeyCode::D, "7", false},
        {game::Language::PL, KeyCode::Space, KeyCode::Space, KeyCode::D, "Spacja", false},
        {game::Language::EN, KeyCode::Space, KeyCode::Space, KeyCode::D, "Space", false},
        {game::Language::EN, KeyCode::F5, KeyCode::A, KeyCode::D, "A", true},
        {game::Language::EN, KeyCode::UpArrow, KeyCode::A, KeyCode::D, "A", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        PlayerOptions::Reset();
        // A keyLaneLeft entry stored by an earlier row would make the HasKey check fail for a
        // refused key, so the entries are deleted before each row.
        for (const std::string_view name : game::kDriveActionNames) {
            game.store.DeleteKey("key" + std::string(name));
        }
        game::LocalizationManager::ChangeLanguage(c.language);
        // The row before ended on ControlsMenu. Going back to the main screen first gives every
        // row the same way in.
        game.menus().LeaveRun();
        game.menus().ShowMenu(MenuType::SettingsMenu);
        game.Step(2);
        ASSERT_TRUE(TabTo("SettingsMenu/Controls"));
        game.PressKey(KeyCode::Return);
        ASSERT_EQ(game.Top(), MenuType::ControlsMenu);
        ASSERT_TRUE(TabTo("Card/LaneLeft/Key"));
        game.PressKey(KeyCode::Return);
        const auto& screen =
            *static_cast<game::ControlsMenu*>(game.menus().GetMenu(MenuType::ControlsMenu));
        ASSERT_TRUE(screen.waiting()) << "the Return that picked the row is not its key";
        game.PressKey(c.key);
        EXPECT_FALSE(screen.waiting());
        EXPECT_EQ(PlayerOptions::Current().Key(DriveAction::LaneLeft), c.laneLeft);
        EXPECT_EQ(PlayerOptions::Current().Key(DriveAction::LaneRight), c.laneRight);
        // Index 0 is the label of the LaneLeft row, the one picked above.
        EXPECT_EQ(screen.KeyLabels[0]->text(), c.leftLabel);
        EXPECT_EQ(screen.Hint->text(),
                  game::Localized(c.refused ? game::LocalizedString::KEY_REFUSED
                                            : game::LocalizedString::CONTROLS_HINT));
        EXPECT_EQ(game.store.HasKey("keyLaneLeft"), !c.refused) << "stored at once";
        EXPECT_EQ(game.Top(), MenuType::ControlsMenu) << "the key did nothing else";
    }
    game::LocalizationManager::ChangeLanguage(game::Language::EN);
}

}  // namespace

namespace {

TEST(TutorialPad, ThePadsControlsShowWhileOneIsConnected_InEitherLanguage) {
    for (const game::Language language : {game::Language::EN, game::Language::PL}) {
        PlayedGame game;
        // The game's constructor sets English, so the language has to be changed after it.
        game::LocalizationManager::ChangeLanguage(language);
        ASSERT_TRUE(game.Press("MainMenu/Tutorial"));
        const auto& tutorial =
            *static_cast<game::TutorialMenu*>(game.menus().GetMenu(MenuType::TutorialMenu));
        EXPECT_TRUE(tutorial.KeysCard->activeInHierarchy());
        EXPECT_FALSE(tutorial.PadCard->activeInHierarchy()) << "no pad, no pad legend";
        game.input.SetPadsConnected(game.input.frame(), 1);
        game.Step(2);
        EXPECT_TRUE(tutorial.PadCard->activeInHierarchy());
        EXPECT_FALSE(tutorial.KeysCard->activeInHierarchy());
        const auto* lanes = tutorial.PadCard->transform().Find("Lanes/Text");
        ASSERT_NE(lanes, nullptr);
        EXPECT_EQ(lanes->gameObject().GetComponent<platform::Text>()->text(),
                  game::Localized(game::LocalizedString::PAD_LANES));
        // Checked while the pad's card is on show, so its texts are measured in both languages.
        for (const app::LabelOverflow& overflow : app::FindOverflowingLabels(*game.scene)) {
            ADD_FAILURE() << overflow.path << ": " << overflow.text;
        }
        game.input.SetPadsConnected(game.input.frame(), 0);
        game.Step(2);
        EXPECT_FALSE(tutorial.PadCard->activeInHierarchy()) << "pulled out";
        EXPECT_TRUE(tutorial.KeysCard->activeInHierarchy());
    }
    // Each game's destructor leaves Polish set, so English is put back after the loop, when the
    // last game is gone.
    game::LocalizationManager::ChangeLanguage(game::Language::EN);
}

}  // namespace

namespace {

TEST_F(MenuKeysTest, TheHiddenBackArrowIsNeverFocused) {
    game.PressKey(KeyCode::Escape);
    ASSERT_EQ(game.Top(), MenuType::ConfirmExitMenu);
    // The back arrow's path runs through MenuManager/BackButton and has no "ConfirmExitMenu/" in
    // it, so a Tab that landed on it would fail here.
    for (int32_t i = 0; i < 4; ++i) {
        game.PressKey(KeyCode::Tab);
        EXPECT_TRUE(Focused().find("ConfirmExitMenu/") != std::string::npos) << Focused();
    }
}

}  // namespace
