/*
 * Checks the loop that paces frames and the world that the frames drive. The first tests put
 * recording callbacks in the game's place and compare the steps, sound feed and frame numbers they
 * receive: fixed loops are driven by Run with a limit, paced ones by StepAt with made-up clock
 * times. The later tests open a GameWorld without a window and step it by hand. The quit request,
 * the clock, random numbers and the current scene are shared by the whole process, so tests reset
 * what they depend on.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app_setup.h"
#include "app/frame_loop.h"
#include "app/game_world.h"
#include "game_flow/game_state.h"
#include "game_flow/loader_script.h"
#include "game_flow/menu_manager.h"
#include "platform/application.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"

using app::FrameLoop;
using app::GameWorld;
using app::Pace;

namespace {

// What a loop handed to each of its parts, frame by frame.
struct Heard {
    std::vector<float> bodySteps;
    std::vector<float> soundSteps;
    std::vector<int32_t> watched;
};

// Builds a loop whose parts write into heard, which is held by reference and must outlive the
// loop. A negative stopAfter never stops it. With 4, the body records its fourth step and then
// returns false, so four frames are still counted.
FrameLoop Recording(Pace pace, Heard& heard, int32_t stopAfter = -1) {
    FrameLoop loop(pace, [&heard, stopAfter](float step) {
        heard.bodySteps.push_back(step);
        return stopAfter < 0 || static_cast<int32_t>(heard.bodySteps.size()) < stopAfter;
    });
    loop.SetSoundFeed([&heard](float step) { heard.soundSteps.push_back(step); });
    loop.SetFrameWatcher([&heard](int32_t frame) { heard.watched.push_back(frame); });
    return loop;
}

TEST(FrameLoop, FixedRunsCountFramesAcrossCallsAndStopWhenTheBodySaysSo) {
    // Clears a quit request that an earlier test may have left, which would stop Run before its
    // first frame.
    platform::Application::Reset();
    struct Case {
        const char* name;
        int32_t stopAfter;
        // A limit is a total for the loop's life, not a number of frames to add: {1, 3, 3, 10}
        // ends at 10 frames, and its third call steps nothing. nullopt means no limit.
        std::vector<std::optional<int32_t>> limits;  // one Run call each
        int32_t frames;
        // False only when the body ended the run. Reaching the limit gives true, even if the call
        // stepped nothing.
        bool lastWantedMore;
    };
    const Case cases[] = {
        {"a limit stops the loop", -1, {5}, 5, true},
        {"later calls count on from the earlier ones", -1, {1, 3, 3, 10}, 10, true},
        {"the body stops it before the limit", 4, {10}, 4, false},
        {"a body that stops stops an endless run", 7, {std::nullopt}, 7, false},
        {"a limit already reached steps nothing", -1, {2, 1}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard heard;
        FrameLoop loop = Recording(Pace::Fixed, heard, c.stopAfter);
        bool wantedMore = true;
        for (const auto& limit : c.limits) {
            wantedMore = loop.Run(limit);
        }
        EXPECT_EQ(loop.frames(), c.frames);
        EXPECT_EQ(wantedMore, c.lastWantedMore);
        // Asserted because the loop below reads the lists by index up to this count.
        ASSERT_EQ(heard.bodySteps.size(), static_cast<size_t>(c.frames));
        // Every part hears every frame, at the fixed step, watched before it is stepped.
        EXPECT_EQ(heard.soundSteps.size(), heard.bodySteps.size());
        for (int32_t i = 0; i < c.frames; ++i) {
            EXPECT_EQ(heard.bodySteps[static_cast<size_t>(i)], FrameLoop::kFixedStep);
            EXPECT_EQ(heard.soundSteps[static_cast<size_t>(i)], FrameLoop::kFixedStep);
            EXPECT_EQ(heard.watched[static_cast<size_t>(i)], i);
        }
    }
}

TEST(FrameLoop, AClosedWindowStopsTheLoopBeforeItsNextFrame) {
    platform::Application::Reset();
    Heard heard;
    FrameLoop loop(Pace::Fixed, [&heard](float step) {
        heard.bodySteps.push_back(step);
        // The quit comes in the middle of the third frame, which still finishes and counts. The
        // loop notices it before starting a fourth.
        if (heard.bodySteps.size() == 3) {
            platform::Application::Quit();
        }
        return true;
    });
    // True although the limit of 100 was not reached, since the body never asked to stop. The
    // result alone does not tell a closed window from a reached limit.
    EXPECT_TRUE(loop.Run(100));
    EXPECT_EQ(loop.frames(), 3);
    platform::Application::Reset();
}

TEST(FrameLoop, PacedStepsFollowTheCallersClockTheGameClampedTheSoundNot) {
    Heard heard;
    FrameLoop loop = Recording(Pace::Paced, heard);
    // A first frame, a usual one, a stall, a clock that went back, a hidden page, a usual one.
    loop.StepAt(10.0);
    loop.StepAt(10.02);
    loop.StepAt(12.02);
    loop.StepAt(12.0);
    // Makes the next step count as a first one. Without it the jump from 12.0 to 50.0 would reach
    // the sound as 38 seconds and the game as its longest step.
    loop.RestartClock();
    loop.StepAt(50.0);
    loop.StepAt(50.01);
    const std::vector<float> game = {FrameLoop::kFixedStep, 0.02f, FrameLoop::kLongestStep, 0.0f,
                                     FrameLoop::kFixedStep, 0.01f};
    // The stall is 12.02 - 10.02 = 2 seconds: the sound gets all of it, the game only
    // kLongestStep. The clock going back gives the sound -0.02 and the game 0.
    const std::vector<float> sound = {FrameLoop::kFixedStep, 0.02f, 2.0f, -0.02f,
                                      FrameLoop::kFixedStep, 0.01f};
    ASSERT_EQ(heard.bodySteps.size(), game.size());
    for (size_t i = 0; i < game.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(heard.bodySteps[i], game[i], 1e-5f);
        EXPECT_NEAR(heard.soundSteps[i], sound[i], 1e-5f);
    }
    EXPECT_EQ(loop.frames(), 6);
}

TEST(FrameLoop, AFixedLoopIgnoresTheCallersClock) {
    Heard heard;
    FrameLoop loop = Recording(Pace::Fixed, heard);
    loop.StepAt(1.0);
    loop.StepAt(9.0);
    // The two calls lie eight seconds apart, yet both steps are the fixed one.
    EXPECT_EQ(heard.bodySteps, (std::vector<float>{FrameLoop::kFixedStep, FrameLoop::kFixedStep}));
}

// The world the modes share, on the real content, headless.
class GameWorldTest : public ::testing::Test {
protected:
    // Puts shared state at a known start: no saved preferences, no quit request, a fixed random
    // seed, and no scene request left in LoaderScript, which is taken and dropped. Component types
    // are registered before any content is loaded.
    void SetUp() override {
        app::RegisterComponentTypes();
        platform::Preferences::DeleteAll();
        platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
        platform::Application::Reset();
        platform::Random::SetGenerator(nullptr);
        platform::Random::Default().Seed(3);
        game::LoaderScript::TakeRequest();
    }
    // The frame count belongs to the process, and a test below expects to read exactly 1 after one
    // frame.
    void TearDown() override { platform::Time::Reset(); }

    // Leaves the input state untouched, so no key or touch moves the scenes on. As a member of the
    // fixture it outlives the worlds that the tests build on it.
    struct NoInput : platform::IInputBackend {
        void Poll(platform::InputState&) override {}
    } input;
};

TEST_F(GameWorldTest, TheSplashGivesWayToTheGameSceneWithTheDriveBehindTheStartingScreen) {
    GameWorld world(input, nullptr);
    EXPECT_EQ(platform::Scene::Current(), &world.scene());
    world.OpenSplash();
    // Kept for its address only. It is compared after the change of scene and never read, as the
    // splash may be gone by then.
    const platform::Scene* splash = &world.scene();
    int32_t splashFrames = 0;
    // The cap of 1000 ends the loop if the splash never gives way, so the check against 600 fails
    // instead of the test hanging.
    while (world.onSplash() && splashFrames < 1000) {
        // Frame returns false while the splash shows and true once it has run a frame of the game
        // scene.
        EXPECT_FALSE(world.Frame(FrameLoop::kFixedStep));
        ++splashFrames;
    }
    // At least the splash's shortest showing, and not the longest: the loader asked.
    EXPECT_GE(splashFrames, 2);
    EXPECT_LT(splashFrames, 600);
    EXPECT_NE(&world.scene(), splash);
    EXPECT_EQ(platform::Scene::Current(), &world.scene());
    ASSERT_NE(game::GameState::Instance.Get(), nullptr);
    EXPECT_TRUE(world.Frame(FrameLoop::kFixedStep));
    EXPECT_TRUE(game::GameState::Instance.Get()->attract);
    ASSERT_NE(game::MenuManager::Instance.Get(), nullptr);
}

TEST_F(GameWorldTest, AGameSceneOpenedDirectlyHasNoDriveAndLeavesNoCurrentSceneBehind) {
    {
        // The inner block destroys the world before the last check, which needs the current scene
        // to be cleared by then.
        GameWorld world(input, nullptr);
        world.Open(app::kGameScene, GameWorld::Behind::Nothing);
        EXPECT_FALSE(world.onSplash());
        EXPECT_TRUE(world.Frame(FrameLoop::kFixedStep));
        ASSERT_NE(game::GameState::Instance.Get(), nullptr);
        EXPECT_FALSE(game::GameState::Instance.Get()->attract);
        EXPECT_EQ(platform::Time::frameCount(), 1u);
    }
    EXPECT_EQ(platform::Scene::Current(), nullptr);
}

}  // namespace
