/*
 * Exercises the menu queue: which screens it holds, which one is on show, what the back action
 * does from each of them, and how the countdown hands the clock back to the run. Showing a screen
 * appends it or cuts the queue back to it, and the last entry decides the overlay, the background
 * and the back button. Pausing sets the time scale to 0, and resuming leaves it there until three
 * real seconds have passed. The fixture reads the result from the scene's objects by name, so the
 * checks see what a player would.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game_flow/run_fixture.h"

using game::MenuManager;
using game::MenuType;
using ExitType = game::MenuManager::ExitType;

namespace {

using Queue = std::vector<MenuType>;

class MenuManagerTest : public testing::Test {
protected:
    MenuManager& menus() { return *world.menus; }
    std::string Counter() {
        return world.scene.Find("Counter")->GetComponent<platform::Text>()->text();
    }
    bool CounterShown() { return world.scene.Find("Counter")->activeSelf(); }
    // The button is hidden by disabling its image and not by switching off its object, so the
    // image is what has to be asked.
    bool BackButtonEnabled() {
        return world.scene.Find("BackButton")->GetComponent<platform::Image>()->enabled();
    }
    bool BackgroundShown() { return world.scene.Find("Background")->activeSelf(); }
    bool OverlayShown() { return world.scene.Find("Overlay")->activeSelf(); }
    // Only the screen the queue ends with is on show.
    void ExpectOnlyLastShown() {
        // Walks the enum by number from 0, so a new screen is covered as soon as the count and the
        // name table include it.
        for (int32_t i = 0; i < game::kMenuTypeCount; ++i) {
            const auto type = static_cast<MenuType>(i);
            EXPECT_EQ(world.Shown(type), type == menus().LastInQueue()) << game::kMenuTypeNames[i];
        }
    }

    run_test::RunWorld world;
};

// Nothing is called first: the world's own set-up must already have put the queue in this state.
TEST_F(MenuManagerTest, SetUpShowsTheStartingScreenAloneWithTheStarsAndTheFrameRate) {
    EXPECT_EQ(menus().menuQueue, Queue{MenuType::MainMenu});
    ExpectOnlyLastShown();
    EXPECT_FALSE(BackButtonEnabled());
    EXPECT_EQ(world.scene.Find("Stars")->GetComponent<platform::Text>()->text(), "0/30");
    EXPECT_EQ(platform::Application::targetFrameRate(), platform::Application::refreshRate());
}

TEST_F(MenuManagerTest, ShowingAScreenAlreadyQueuedCutsTheQueueBackToIt) {
    menus().ShowMenu(MenuType::InGameUI);
    menus().ShowMenu(MenuType::PauseMenu);
    menus().ShowMenu(MenuType::SettingsMenu);
    // The queue is main, in-game, pause, settings at this point. Showing pause again must drop
    // settings, not add a second pause entry.
    menus().ShowMenu(MenuType::PauseMenu);
    EXPECT_EQ(menus().menuQueue,
              (Queue{MenuType::MainMenu, MenuType::InGameUI, MenuType::PauseMenu}));
    ExpectOnlyLastShown();
    menus().ShowMenu(MenuType::MainMenu, false);
    EXPECT_EQ(menus().menuQueue, Queue{MenuType::MainMenu});
}

TEST_F(MenuManagerTest, FurnitureFollowsTheScreenShown) {
    struct Case {
        MenuType type;
        ExitType exit;
        bool overlay, background, backButton;
    };
    const Case cases[] = {
        {MenuType::InGameUI, ExitType::exit_game, false, false, false},
        {MenuType::PauseMenu, ExitType::exit_game, true, false, true},
        {MenuType::SummaryMenu, ExitType::exit_game, true, false, false},
        {MenuType::ConfirmExitMenu, ExitType::exit_game, true, true, false},
        {MenuType::ConfirmExitMenu, ExitType::exit_run, true, false, false},
        {MenuType::SettingsMenu, ExitType::exit_game, true, true, true},
    };
    // Going back to the main screen first cuts the queue, so a row does not inherit the screens of
    // the one before. The exit type is set before the screen is shown because the confirm screen
    // depends on it: its two rows differ in the background alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(game::kMenuTypeNames[static_cast<size_t>(c.type)]);
        menus().ShowMenu(MenuType::MainMenu);
        menus().exitType = c.exit;
        // Switched on by hand, so that finding it off afterwards shows that changing the screen
        // did it.
        world.scene.Find("Boost")->SetActive(true);
        menus().ShowMenu(c.type);
        EXPECT_EQ(OverlayShown(), c.overlay);
        EXPECT_EQ(BackgroundShown(), c.background);
        EXPECT_EQ(BackButtonEnabled(), c.backButton);
        EXPECT_FALSE(world.scene.Find("Boost")->activeSelf());
    }
}

TEST_F(MenuManagerTest, BackFollowsItsTableForEveryLastScreen) {
    struct Case {
        const char* name;
        Queue before;
        ExitType exit;
        Queue after;
        ExitType exitAfter;
        bool pauses;
    };
    const MenuType M = MenuType::MainMenu, G = MenuType::InGameUI, P = MenuType::PauseMenu,
                   C = MenuType::ConfirmExitMenu, S = MenuType::SummaryMenu,
                   Set = MenuType::SettingsMenu;
    // A row gives the queue and exit type before Back and those expected after it. From main,
    // in-game, pause, for instance, Back adds the confirm screen and turns exit_game into
    // exit_run, while refusing that question removes the screen again and leaves the exit type
    // alone.
    const Case cases[] = {
        {"starting screen alone asks to quit",
         {M},
         ExitType::exit_run,
         {M, C},
         ExitType::exit_game,
         false},
        {"in-run pauses", {M, G}, ExitType::exit_game, {M, G, P}, ExitType::exit_game, true},
        {"pause asks to leave the run",
         {M, G, P},
         ExitType::exit_game,
         {M, G, P, C},
         ExitType::exit_run,
         false},
        {"summary leaves the run for the main screen alone",
         {M, G, S},
         ExitType::exit_game,
         {M},
         ExitType::exit_game,
         true},
        {"leaving the run refused goes back to the pause it asked from",
         {M, G, P, C},
         ExitType::exit_run,
         {M, G, P},
         ExitType::exit_run,
         true},
        {"quitting refused goes back to the screen it asked from",
         {M, Set, C},
         ExitType::exit_game,
         {M, Set},
         ExitType::exit_game,
         false},
        {"any other screen steps back",
         {M, Set},
         ExitType::exit_game,
         {M},
         ExitType::exit_game,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (MenuType type : c.before) {
            menus().ShowMenu(type);
        }
        // Set once the queue stands, so that Back starts from the row's own exit type whatever the
        // calls above left behind.
        menus().exitType = c.exit;
        // The clock is set running, so a scale of 0 after Back can come from Back alone.
        platform::Time::SetTimeScale(1.0f);
        menus().Back();
        EXPECT_EQ(menus().menuQueue, c.after);
        EXPECT_EQ(menus().exitType, c.exitAfter);
        ExpectOnlyLastShown();
        // A row marked false makes no claim about the clock.
        if (c.pauses) {
            EXPECT_EQ(platform::Time::timeScale(), 0.0f);
        }
        // Cuts the queue back to the main screen, from which the next row builds its own.
        menus().ShowMenu(M);
    }
}

TEST_F(MenuManagerTest, BackDuringARunPausesThenAsksThenPausesAgain) {
    menus().Play();
    // Enough steps to finish the countdown, without which the scale of 0 at the end would not show
    // that Back had paused anything.
    world.Step(200);
    ASSERT_EQ(platform::Time::timeScale(), 1.0f);
    menus().Back();
    EXPECT_EQ(menus().LastInQueue(), MenuType::PauseMenu);
    menus().Back();
    EXPECT_EQ(menus().LastInQueue(), MenuType::ConfirmExitMenu);
    menus().Back();
    EXPECT_EQ(menus().LastInQueue(), MenuType::PauseMenu);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
}

TEST_F(MenuManagerTest, TheCountdownShowsThreeTwoOneOnRealTimeThenStartsTheClock) {
    menus().Play();
    EXPECT_EQ(menus().LastInQueue(), MenuType::InGameUI);
    EXPECT_FALSE(BackgroundShown());
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(world.CountdownsPlayed(), 1);
    std::vector<std::string> digits;
    int32_t frames = 0;
    // The countdown has to advance while the time scale is 0, so it must run on real time. The
    // limit of 1000 frames ends the loop if the clock is not released.
    while (platform::Time::timeScale() == 0.0f && frames < 1000) {
        world.Step(1, 0.1f);
        ++frames;
        // A digit is recorded when it changes, so the ten or so frames that show the same one
        // leave a single entry.
        if (CounterShown() && (digits.empty() || digits.back() != Counter())) {
            digits.push_back(Counter());
        }
    }
    EXPECT_EQ(digits, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_FALSE(CounterShown());
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    // The tolerance is a little over one 0.1 s frame, as the end can be noticed a frame early or
    // late.
    EXPECT_NEAR(static_cast<float>(frames) * 0.1f, 3.0f, 0.11f);
    EXPECT_EQ(world.scene.runningRoutineCount(), 0u);
}

TEST_F(MenuManagerTest, PausingInTheCountdownStopsItAndTheNextResumeCountsFromThree) {
    menus().Play();
    // Fifteen steps of 0.1 s leave about 1.5 s of the three, and the label rounds up to 2.
    world.Step(15, 0.1f);
    EXPECT_EQ(Counter(), "2");
    menus().ShowPauseMenu();
    EXPECT_GT(world.CountdownStops(), 0);
    EXPECT_FALSE(menus().resumeGameCoroutine);
    EXPECT_FALSE(CounterShown());
    // Five seconds is longer than a whole countdown, so one that had survived the pause would have
    // set the clock running by now.
    world.Step(50, 0.1f);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);

    menus().Resume();
    world.Step(1, 0.1f);
    EXPECT_EQ(Counter(), "3");
    EXPECT_TRUE(CounterShown());
}

TEST_F(MenuManagerTest, AResumeDuringTheCountdownRestartsItWithoutASecondRoutine) {
    menus().Play();
    world.Step(15, 0.1f);
    const size_t routines = world.scene.runningRoutineCount();
    // The routine already running is used again: the count of routines stays the same, while the
    // countdown sound is played a second time.
    menus().Resume();
    EXPECT_EQ(world.scene.runningRoutineCount(), routines);
    EXPECT_EQ(world.CountdownsPlayed(), 2);
    world.Step(1, 0.1f);
    EXPECT_EQ(Counter(), "3");
    // Counted from the second resume, this makes 29 steps or 2.9 s, so the clock still stands. The
    // two steps after it reach 3.1 s. Had the first countdown gone on, it would have ended about
    // 1.5 s after the resume.
    world.Step(28, 0.1f);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    world.Step(2, 0.1f);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST_F(MenuManagerTest, AFrameLongerThanASecondAtTheEndShowsZeroForThatFrame) {
    menus().Play();
    world.Step(25, 0.1f);  // about half a second left
    ASSERT_EQ(Counter(), "1");
    // With about 0.5 s left, a frame of 1.7 s takes the timer to about -1.2. The label must show 0
    // and not a negative number, and the counter is hidden on the following frame.
    world.Step(1, 1.7f);
    EXPECT_LT(menus().ResumeTimer, -1.0f);
    EXPECT_EQ(Counter(), "0");
    EXPECT_TRUE(CounterShown());
    world.Step(1, 0.1f);
    EXPECT_FALSE(CounterShown());
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST_F(MenuManagerTest, StartCounterIsOnlyToggledWhenItsStateDiffers) {
    menus().EnableStartCounter(true);
    EXPECT_TRUE(CounterShown());
    // The argument is the state wanted and not a flip, so asking twice for the same one leaves the
    // counter shown.
    menus().EnableStartCounter(true);
    EXPECT_TRUE(CounterShown());
    menus().EnableStartCounter(false);
    EXPECT_FALSE(CounterShown());
}

}  // namespace
