#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/screen_app.h"
#include "game_flow/watch_again.h"
#include "menus/confirm_exit_menu.h"
#include "menus/played_game.h"
#include "platform/ui/text.h"
#include "traffic/player_controller.h"

using game::MenuType;
using played_test::PlayedGame;

namespace {

std::string NameOf(MenuType type) {
    return std::string(game::kMenuTypeNames[static_cast<size_t>(type)]);
}

// Plays on until the run ends by itself: with nobody steering, the car meets a fault soon.
void CrashTheRun(PlayedGame& game) {
    for (int32_t i = 0; i < 20 && game.Top() != MenuType::SummaryMenu; ++i) {
        game.WaitForAnotherScreen(30.0f);
    }
    // The summary comes at the end of the look at the fault: its card is laid out a frame on.
    game.Step(2);
}

// ---- where each button leads ----

TEST(Navigation, EveryScreenHasAButtonThatLeadsToIt) {
    const MenuType M = MenuType::MainMenu;
    struct Case {
        std::vector<std::string> route;  // presses from the main screen; "crash" waits for one
        std::string button;
        std::vector<MenuType> queue;  // the back stack after the press
    };
    const MenuType G = MenuType::InGameUI, P = MenuType::PauseMenu;
    const Case cases[] = {
        {{}, "MainMenu/Play", {M, G}},
        {{}, "MainMenu/Cars", {M, MenuType::CarMenu}},
        {{}, "MainMenu/Stars", {M, MenuType::AchievementMenu}},
        {{}, "MainMenu/Tutorial", {M, MenuType::TutorialMenu}},
        {{}, "MainMenu/Settings", {M, MenuType::SettingsMenu}},
        {{}, "MainMenu/Info", {M, MenuType::InfoMenu}},
        {{}, "MainMenu/Exit", {M, MenuType::ConfirmExitMenu}},
        {{"MainMenu/Exit"}, "ConfirmExitMenu/Card/No", {M}},
        {{"MainMenu/Settings"}, "MenuManager/BackButton", {M}},
        {{"MainMenu/Settings"},
         "SettingsMenu/Controls",
         {M, MenuType::SettingsMenu, MenuType::ControlsMenu}},
        {{"MainMenu/Settings", "SettingsMenu/Controls"},
         "MenuManager/BackButton",
         {M, MenuType::SettingsMenu}},
        {{"MainMenu/Cars"}, "CarMenu/Play", {M, MenuType::CarMenu, MenuType::ReadyMenu}},
        {{"MainMenu/Cars", "CarMenu/Play"},
         "ReadyMenu/Play",
         {M, MenuType::CarMenu, MenuType::ReadyMenu, G}},
        {{"MainMenu/Info"},
         "InfoMenu/RoadSafety",
         {M, MenuType::InfoMenu, MenuType::EducationalPanelMenu}},
        {{"MainMenu/Info", "InfoMenu/RoadSafety"},
         "EducationalPanelMenu/Play",
         {M, MenuType::InfoMenu, MenuType::EducationalPanelMenu, G}},
        {{"MainMenu/Tutorial"}, "TutorialMenu/Play", {M, MenuType::TutorialMenu, G}},
        {{"MainMenu/Play"}, "InGameUI/Pause", {M, G, P}},
        {{"MainMenu/Play", "InGameUI/Pause"}, "PauseMenu/Card/Resume", {M, G}},
        {{"MainMenu/Play", "InGameUI/Pause"}, "PauseMenu/Card/Restart", {M, G}},
        {{"MainMenu/Play", "InGameUI/Pause"},
         "PauseMenu/Card/Settings",
         {M, G, P, MenuType::SettingsMenu}},
        {{"MainMenu/Play", "InGameUI/Pause", "PauseMenu/Card/Settings"},
         "MenuManager/BackButton",
         {M, G, P}},
        {{"MainMenu/Play", "InGameUI/Pause"}, "PauseMenu/Card/Menu", {M}},
        {{"MainMenu/Play", "InGameUI/Pause"},
         "MenuManager/BackButton",
         {M, G, P, MenuType::ConfirmExitMenu}},
        {{"MainMenu/Play", "InGameUI/Pause", "MenuManager/BackButton"},
         "ConfirmExitMenu/Card/Yes",
         {M}},
        {{"MainMenu/Play", "InGameUI/Pause", "MenuManager/BackButton"},
         "ConfirmExitMenu/Card/No",
         {M, G, P}},
        {{"MainMenu/Play", "crash"}, "SummaryMenu/Card/Menu", {M}},
        {{"MainMenu/Play", "crash"}, "SummaryMenu/Card/Restart", {M, G}},
    };
    PlayedGame game;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case from the main screen with no run, as after leaving one.
        game.menus().LeaveRun();
        game.Step(2);
        for (const std::string& step : c.route) {
            if (step == "crash") {
                CrashTheRun(game);
                ASSERT_EQ(game.Top(), MenuType::SummaryMenu);
            } else {
                ASSERT_TRUE(game.Press(step)) << step << " is not there to press";
            }
        }
        ASSERT_TRUE(game.Press(c.button)) << "not there to press";
        EXPECT_EQ(game.menus().menuQueue, c.queue);
        EXPECT_TRUE(game.menus().GetMenu(c.queue.back())->gameObject().activeSelf());
        if (c.queue.back() == MenuType::MainMenu) {
            // Whatever run there was is over; the demo drive takes the road again.
            EXPECT_FALSE(game.state().isPlaying && !game.state().attract);
            game.Run(2.0f);
            EXPECT_TRUE(game.attract->driving());
        }
    }
}

TEST(Navigation, TheQuestionOnThePauseSaysWhatItAsksAndFitsInEitherLanguage) {
    struct Case {
        game::Language language;
        const char* question;
    };
    const Case cases[] = {{game::Language::EN, "Leave this run?"},
                          {game::Language::PL, "Zakończyć ten przejazd?"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        PlayedGame game;
        game::LocalizationManager::ChangeLanguage(c.language);
        ASSERT_TRUE(game.Press("MainMenu/Play"));
        game.PressKey(platform::KeyCode::P);
        game.PressKey(platform::KeyCode::Escape);
        ASSERT_EQ(game.Top(), MenuType::ConfirmExitMenu);
        const auto& confirm =
            *static_cast<game::ConfirmExitMenu*>(game.menus().GetMenu(MenuType::ConfirmExitMenu));
        EXPECT_EQ(confirm.text->text(), c.question);
        game.Step(10);
        for (const app::LabelOverflow& overflow : app::FindOverflowingLabels(*game.scene)) {
            ADD_FAILURE() << overflow.path << ": " << overflow.needed << " > " << overflow.available
                          << ": " << overflow.text;
        }
        // Escape again takes the question back; P then resumes the run it paused.
        game.PressKey(platform::KeyCode::Escape);
        EXPECT_EQ(game.Top(), MenuType::PauseMenu);
        game.PressKey(platform::KeyCode::P);
        EXPECT_EQ(game.Top(), MenuType::InGameUI);
    }
}

// ---- a random walk over what a player can press ----

// One seeded walk over the pressable buttons, the back key and waiting, checking on every
// step what must hold whatever the player does.
class Walk {
public:
    Walk(PlayedGame& game, uint32_t seed) : game_(game), draws_(seed) {}

    // Walks until every screen has been on top since the call, or the steps run out.
    std::set<MenuType> VisitAll(int32_t steps) {
        std::set<MenuType> seen{game_.Top()};
        for (int32_t i = 0; i < steps && static_cast<int32_t>(seen.size()) < game::kMenuTypeCount;
             ++i) {
            Take();
            seen.insert(game_.Top());
            if (::testing::Test::HasFatalFailure()) {
                break;
            }
        }
        return seen;
    }

    bool WalkTo(MenuType wanted, int32_t steps) {
        for (int32_t i = 0; i < steps && game_.Top() != wanted; ++i) {
            Take();
        }
        return game_.Top() == wanted;
    }

    std::string log;  // the steps taken, for a failure's message

private:
    // One step: a press of a pressable button, Back, or in a run waiting for it to end.
    void Take() {
        std::vector<platform::Button*> buttons = game_.PressableButtons();
        std::erase_if(buttons, [&](platform::Button* button) { return Quits(*button); });
        // Waiting changes nothing but a run, which it may see end.
        const bool mayWait = game_.Top() == MenuType::InGameUI;
        const auto choices = static_cast<uint32_t>(buttons.size()) + (mayWait ? 2 : 1);
        const uint32_t choice = draws_() % choices;
        const MenuType before = game_.Top();
        const bool runBefore = game_.menus().RunExists();
        std::string action;
        if (choice < buttons.size()) {
            action = PlayedGame::PathOf(*buttons[choice]);
            game_.Press(*buttons[choice]);
        } else if (choice == buttons.size()) {
            action = "Escape";
            game_.PressKey(platform::KeyCode::Escape);
        } else {
            action = "wait";
            game_.WaitForAnotherScreen(30.0f);
        }
        log += NameOf(before) + " " + action + " > " + NameOf(game_.Top()) + "\n";
        Check(before, runBefore, action);
    }

    // The yes of "Exit the game?" ends the walk with the program.
    bool Quits(const platform::Button& button) const {
        return game_.Top() == MenuType::ConfirmExitMenu &&
               game_.menus().exitType == game::MenuManager::ExitType::exit_game &&
               PlayedGame::PathOf(button).ends_with("/Yes");
    }

    void Check(MenuType before, bool runBefore, const std::string& action) {
        SCOPED_TRACE(log);
        const game::GameState& state = game_.state();
        const MenuType top = game_.Top();
        // Watch again plays the run's last seconds behind its summary, and only there.
        const bool watching = game::WatchAgain::Instance().active();
        if (watching) {
            ASSERT_EQ(top, MenuType::SummaryMenu)
                << "Watch again plays on under the " << NameOf(top);
        }
        if (top == MenuType::PauseMenu || top == MenuType::SummaryMenu) {
            ASSERT_TRUE(watching || platform::Time::timeScale() == 0.0f)
                << "the clock runs behind the " << NameOf(top);
            ASSERT_FALSE(state.attract) << "the " << NameOf(top) << " shows the demo drive";
        }
        if (state.attract) {
            ASSERT_FALSE(game_.menus().RunExists()) << "the demo drives in a run";
        }
        if (action == "Escape") {
            ASSERT_TRUE(top != MenuType::InGameUI || before == MenuType::InGameUI)
                << "Back resumed a run";
        }
        const bool left = runBefore && !game_.menus().RunExists();
        if (left) {
            ASSERT_EQ(game_.menus().menuQueue, std::vector<MenuType>{MenuType::MainMenu});
            ASSERT_FALSE(state.isPlaying && !state.attract) << "a run left goes on";
        }
        if (top == MenuType::InGameUI && platform::Time::timeScale() > 0.0f) {
            const game::PlayerController* car = game::PlayerController::Instance.Get();
            ASSERT_NE(car, nullptr);
            ASSERT_EQ(car->drivingKeys, nullptr) << "the player's car takes the demo's keys";
            ASSERT_FALSE(state.attract);
        }
    }

    PlayedGame& game_;
    std::mt19937 draws_;
};

TEST(Navigation, ARandomWalkReachesEveryScreenFromEveryScreen) {
    // One game played on: each walk starts where the last one's way to its screen ended.
    PlayedGame game;
    Walk walk(game, 1000u);
    for (int32_t start = 0; start < game::kMenuTypeCount; ++start) {
        const auto from = static_cast<MenuType>(start);
        SCOPED_TRACE("from " + NameOf(from));
        walk.log.clear();
        ASSERT_TRUE(walk.WalkTo(from, 3000)) << walk.log;
        walk.log.clear();
        const std::set<MenuType> seen = walk.VisitAll(3000);
        std::string missing;
        for (int32_t i = 0; i < game::kMenuTypeCount; ++i) {
            if (!seen.contains(static_cast<MenuType>(i))) {
                missing += " " + NameOf(static_cast<MenuType>(i));
            }
        }
        EXPECT_EQ(missing, "") << walk.log;
    }
}

}  // namespace
