/*
 * Drives a flashing crossing light frame by frame and watches its two lamps and its bell. On
 * creation the light finds the bell among its children and gives it the audio manager's clip, so
 * the fixture has both ready before it activates the object. Activate starts the bell and
 * Deactivate darkens the lamps and stops it at once; in between, the frame update swaps the lamps,
 * follows the time scale and starts a bell that was switched on again.
 */
#include "hazards/railway_light_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/audio_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "support/world.h"

namespace {

using game::RailwayLightController;

// A crossing light with its two lamps and a bell under it, built as a template would be.
class RailwayLightTest : public ::testing::Test {
protected:
    RailwayLightTest() {
        audio = &world.scene.CreateObject("Audio").AddComponent<game::AudioManager>();
        audio->TrafficLights = &bellClip;
        platform::GameObject& object = world.scene.CreateObject("CrossingLight");
        // Inactive while the children are added, so that the controller wakes with the bell
        // already below it and the clip already in the audio manager.
        object.SetActive(false);
        left = &world.scene.CreateObject("Left", &object.transform());
        right = &world.scene.CreateObject("Right", &object.transform());
        bell = &world.scene.CreateObject("Bell", &object.transform())
                    .AddComponent<platform::AudioSource>();
        light = &object.AddComponent<RailwayLightController>();
        object.SetActive(true);
        light->leftLight = left;
        light->rightLight = right;
        light->Deactivate();  // as at creation, had a template given the lamps up front
    }

    platform_test::World world;
    platform::AudioClip bellClip{"bell", 8000, std::vector<float>(8000, 0.1f)};
    game::AudioManager* audio = nullptr;
    platform::GameObject* left = nullptr;
    platform::GameObject* right = nullptr;
    platform::AudioSource* bell = nullptr;
    RailwayLightController* light = nullptr;
};

TEST_F(RailwayLightTest, Creation_TakesTheBellLoopingTheAudioManagersClipAndStartsDark) {
    EXPECT_EQ(light->lightAudioSource.Get(), bell);
    EXPECT_EQ(bell->clip(), &bellClip);
    EXPECT_TRUE(bell->loop());
    EXPECT_FALSE(bell->isPlaying());
    EXPECT_FALSE(light->lightsActivated);
}

TEST_F(RailwayLightTest, Flashing_AlternatesTheLampsAboutEverySecondAndNeverLightsBoth) {
    constexpr float kFrame = 1.0f / 60.0f;
    light->Activate();
    EXPECT_TRUE(bell->isPlaying());
    std::vector<int32_t> swaps;
    std::vector<bool> rightLitAtSwap;
    bool wasLeft = left->activeSelf();
    bool wasRight = right->activeSelf();
    // Four swaps need at most 2 + 3 * 62 = 188 frames, so 250 leave room to spare.
    for (int32_t frame = 1; frame <= 250; ++frame) {
        world.Step(1, kFrame);
        ASSERT_FALSE(left->activeSelf() && right->activeSelf()) << frame;
        if (left->activeSelf() != wasLeft || right->activeSelf() != wasRight) {
            swaps.push_back(frame);
            rightLitAtSwap.push_back(right->activeSelf());
        }
        wasLeft = left->activeSelf();
        wasRight = right->activeSelf();
    }
    ASSERT_GE(swaps.size(), 4u);
    EXPECT_LE(swaps[0], 2);
    for (size_t i = 0; i < swaps.size(); ++i) {
        // The right lamp comes on first: even swaps light it, odd swaps put it out.
        EXPECT_EQ(rightLitAtSwap[i], i % 2 == 0) << "swap " << i;
        if (i > 0) {
            const int32_t gap = swaps[i] - swaps[i - 1];
            // A swap falls a frame or two after the full second: 61 / 60 is about 1.017 s and 62 /
            // 60 about 1.033 s.
            EXPECT_TRUE(gap == 61 || gap == 62) << "swap " << i << " after " << gap << " frames";
        }
    }
}

TEST_F(RailwayLightTest, Deactivate_DarkensBothLampsAtOnceAndStopsTheBell) {
    light->Activate();
    // Long enough for the first swap, so that Deactivate has a lit lamp to darken.
    world.Step(3);
    ASSERT_TRUE(right->activeSelf());
    light->Deactivate();
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    EXPECT_FALSE(bell->isPlaying());
    // At 0.02 s a frame this is two seconds, longer than the gap between swaps, so flashing that
    // went on would relight a lamp.
    world.Step(100);
    EXPECT_FALSE(left->activeSelf() || right->activeSelf());
}

TEST_F(RailwayLightTest, Pausing_PausesTheBellAndHoldsTheLampsUntilTheGameRunsAgain) {
    light->Activate();
    world.Step(3);
    platform::Time::SetTimeScale(0.0f);
    // The light notices the time scale in its update, so one frame has to pass before the paused
    // state can be read.
    world.Step();
    EXPECT_TRUE(light->paused);
    EXPECT_TRUE(bell->isPaused());
    const bool rightLit = right->activeSelf();
    const float timer = light->flashTimer;
    world.Step(200);
    EXPECT_EQ(right->activeSelf(), rightLit);
    EXPECT_EQ(light->flashTimer, timer);

    platform::Time::SetTimeScale(0.5f);  // neither paused nor running: no change
    world.Step();
    EXPECT_TRUE(bell->isPaused());
    platform::Time::SetTimeScale(1.0f);
    world.Step();
    EXPECT_FALSE(light->paused);
    EXPECT_TRUE(bell->isPlaying());
}

TEST_F(RailwayLightTest, SwitchedOffBell_IsNotStartedAndStaysSilentWhenSwitchedOnAgain) {
    bell->SetEnabled(false);
    light->Activate();
    EXPECT_FALSE(bell->isPlaying());
    // No frame runs between this and the check: starting a bell that was switched on again belongs
    // to the frame update, as the next test shows.
    bell->SetEnabled(true);
    EXPECT_FALSE(bell->isPlaying()) << "the flashing light does not start a bell it skipped";
    light->Deactivate();
    EXPECT_FALSE(bell->isPlaying());
}

// Sound switched back on in the middle of a closing: the bell rings with the lights from the
// next frame, not only from the next closing, and still stops with them; while the game is
// paused it waits.
TEST_F(RailwayLightTest, BellSwitchedOnAgainWhileFlashing_RingsFromTheNextFrameUntilTheLightsStop) {
    bell->SetEnabled(false);
    light->Activate();
    world.Step(30);
    bell->SetEnabled(true);
    world.Step();
    EXPECT_TRUE(bell->isPlaying());
    light->Deactivate();
    world.Step();
    EXPECT_FALSE(bell->isPlaying());

    bell->SetEnabled(false);
    light->Activate();
    // The pause comes before the bell is switched on, so the update meets an enabled but silent
    // bell in a paused game and has to leave it alone; the first frame at full speed then starts
    // it.
    platform::Time::SetTimeScale(0.0f);
    world.Step();
    bell->SetEnabled(true);
    world.Step(5);
    EXPECT_FALSE(bell->isPlaying()) << "a paused game keeps its bell silent";
    platform::Time::SetTimeScale(1.0f);
    world.Step();
    EXPECT_TRUE(bell->isPlaying());
}

TEST_F(RailwayLightTest, OnActivation_TogglesBetweenDarkAndFlashing) {
    light->OnActivation();
    EXPECT_TRUE(light->lightsActivated);
    EXPECT_TRUE(bell->isPlaying());
    // The call takes no argument and inverts the current state, so code that needs a definite
    // result has to use Activate or Deactivate.
    light->OnActivation();
    EXPECT_FALSE(light->lightsActivated);
    EXPECT_FALSE(bell->isPlaying());
}

}  // namespace
