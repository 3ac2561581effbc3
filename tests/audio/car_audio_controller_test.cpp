/*
 * Checks how a car's audio controller turns the reports it gets each frame into sounds that start
 * and stop. Engine reports raise the balance in engineTimer and braking reports push it below
 * zero, while the controller's own step draws it back towards zero; engine and squeal start only
 * after several reports in a row. Turn signal and boost are plain switches that act at once. Each
 * test runs in both orders of report and step, so no expected count may depend on which comes
 * first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "audio/car_audio_controller.h"
#include "audio_fixture.h"

namespace {

using audio_test::AudioWorld;
using audio_test::FrameHook;

// The expected frame counts depend on this step: a full balance of 0.1 is six frames long.
constexpr float kFrame = 1.0f / 60.0f;

// A car with its four sources and a hook that makes the car's report each frame, either
// before the controller's own step or after it.
class CarAudio : public testing::TestWithParam<bool> {
public:
    // Call it once at the start of each test, since the pointers below are null until then.
    void Build(bool reportFirst) {
        manager = &audio.BuildManager();
        // The clips are set before the controller is made, because it hands them to the sources
        // when it starts.
        manager->Engine = &engineClip;
        manager->Braking = &brakeClip;
        manager->Acceleration = &boostClip;
        manager->TurnSignal = &tickClip;
        auto& car = audio.scene().CreateObject("Car");
        // Components run in the order they were added, so the place of the hook decides whether
        // the report comes before or after the controller's step.
        if (reportFirst) {
            hook = &car.AddComponent<FrameHook>();
        }
        // Made without a clip, so a clip found on it later can only have come from the manager.
        engine = &audio.AddSource(car, "Engine", nullptr, true, 1.0f);
        braking = &audio.AddSource(car, "Braking", nullptr, false, 1.0f);
        boost = &audio.AddSource(car, "Acceleration", nullptr, true, 1.0f);
        signal = &audio.AddSource(car, "TurningSignal", nullptr, true, 1.0f);
        // The fields are set before creation, as a template sets them.
        auto made = std::make_unique<game::CarAudioController>();
        made->Engine = engine;
        made->Braking = braking;
        made->Acceleration = boost;
        made->TurningSignal = signal;
        // Taken before the move, because the car owns the controller afterwards and made is then
        // empty.
        controller = made.get();
        car.AddComponent(std::move(made));
        if (!reportFirst) {
            hook = &car.AddComponent<FrameHook>();
        }
        // The hook has no function yet, so this frame runs without a report and the balance stays
        // at zero.
        audio.Step(1, kFrame);
    }
    void Frame() { audio.Step(1, kFrame); }

    AudioWorld audio;
    platform::AudioClip engineClip{"engine", 8000, std::vector<float>(4000, 0.1f)};
    // Ten seconds long. The braking source does not loop, so a shorter clip could run out by
    // itself and look like a stop.
    platform::AudioClip brakeClip{"brake", 8000, std::vector<float>(80000, 0.1f)};
    platform::AudioClip boostClip{"boost", 8000, std::vector<float>(4000, 0.1f)};
    platform::AudioClip tickClip{"tick", 8000, std::vector<float>(4000, 0.1f)};
    game::AudioManager* manager = nullptr;
    FrameHook* hook = nullptr;
    platform::AudioSource* engine = nullptr;
    platform::AudioSource* braking = nullptr;
    platform::AudioSource* boost = nullptr;
    platform::AudioSource* signal = nullptr;
    game::CarAudioController* controller = nullptr;
};

TEST_P(CarAudio, InitHandsTheManagersClipsToTheFourSources) {
    Build(GetParam());
    EXPECT_EQ(engine->clip(), &engineClip);
    EXPECT_EQ(braking->clip(), &brakeClip);
    EXPECT_EQ(boost->clip(), &boostClip);
    EXPECT_EQ(signal->clip(), &tickClip);
    EXPECT_EQ(controller->soundSources.size(), 4u);
}

TEST_P(CarAudio, EngineStartsWithTheFifthReport) {
    {
        Build(GetParam());
        int32_t reports = 0;
        // The checks sit inside the hook, straight after the report, so they hold in either order
        // of report and step.
        hook->onFrame = [&] {
            controller->EnableEngine(true);
            ++reports;
            EXPECT_EQ(engine->isPlaying(), reports >= 5) << "report " << reports;
            if (reports == 5) {
                // Compared exactly: with the fifth report the balance stands at its full value,
                // 0.1.
                EXPECT_EQ(controller->engineTimer, 0.1f);
            }
        };
        for (int i = 0; i < 6; ++i) {
            Frame();
        }
    }
}

TEST_P(CarAudio, SlowCarStopsTheEngineInsteadOfStartingIt) {
    Build(GetParam());
    hook->onFrame = [&] { controller->EnableEngine(true); };
    for (int i = 0; i < 6; ++i) {
        Frame();
    }
    ASSERT_TRUE(engine->isPlaying());
    // A slow car's report must stop the engine within one frame, without waiting the six frames
    // the balance needs to run down.
    hook->onFrame = [&] { controller->EnableEngine(false); };
    Frame();
    EXPECT_FALSE(engine->isPlaying());
}

TEST_P(CarAudio, SilenceSixOrSevenFramesAfterTheLastReport) {
    Build(GetParam());
    hook->onFrame = [&] { controller->EnableEngine(true); };
    // More than the five reports needed, so the balance is full when the reports end.
    for (int i = 0; i < 8; ++i) {
        Frame();
    }
    ASSERT_TRUE(engine->isPlaying());
    hook->onFrame = nullptr;
    int32_t frames = 0;
    // The limit of 20 ends the loop if the engine never falls silent.
    while (engine->isPlaying() && frames < 20) {
        Frame();
        ++frames;
    }
    // At 1/60 a frame the balance of 0.1 lasts six frames; the seventh allows for the order of
    // report and step.
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 7);
    // The balance must stop exactly at zero, because a value below it would count towards braking.
    EXPECT_EQ(controller->engineTimer, 0.0f);
}

TEST_P(CarAudio, BrakingFromFullEngineStopsItNearZeroAndStartsTheSquealWithTheSeventhReport) {
    {
        Build(GetParam());
        hook->onFrame = [&] { controller->EnableEngine(true); };
        for (int i = 0; i < 8; ++i) {
            Frame();
        }
        ASSERT_TRUE(engine->isPlaying());

        int32_t reports = 0;
        int32_t engineStoppedAt = 0;
        int32_t brakeStartedAt = 0;
        hook->onFrame = [&] {
            controller->EnableBraking(true);
            ++reports;
        };
        // Ten frames leave room after the expected seventh report, so a late start is seen and
        // fails with its number.
        for (int i = 1; i <= 10; ++i) {
            Frame();
            if (engineStoppedAt == 0 && !engine->isPlaying()) {
                engineStoppedAt = i;
            }
            if (brakeStartedAt == 0 && braking->isPlaying()) {
                brakeStartedAt = reports;
            }
        }
        // Running down by itself, the full balance would keep the engine on for at least six
        // frames, so the braking reports must pull it down faster.
        EXPECT_GE(engineStoppedAt, 2);
        EXPECT_LE(engineStoppedAt, 3);
        // Two more than the engine needs from rest, since the balance first has to come down from
        // its full positive value.
        EXPECT_EQ(brakeStartedAt, 7);
    }
}

TEST_P(CarAudio, BrakeReleaseLeavesTheSquealUnlessDisablingIsAllowed) {
    Build(GetParam());
    hook->onFrame = [&] { controller->EnableBraking(true); };
    for (int i = 0; i < 8; ++i) {
        Frame();
    }
    ASSERT_TRUE(braking->isPlaying());
    ASSERT_LT(controller->engineTimer, 0.0f);
    // The second argument decides whether a release may stop the squeal. With false, the sound
    // goes on although the brake is off.
    hook->onFrame = [&] { controller->EnableBraking(false, false); };
    Frame();
    EXPECT_TRUE(braking->isPlaying());
    hook->onFrame = [&] { controller->EnableBraking(false, true); };
    Frame();
    EXPECT_FALSE(braking->isPlaying());
}

TEST_P(CarAudio, TurnSignalAndBoostSwitchOnceAndIgnoreRepeatsAndPausedReports) {
    Build(GetParam());
    // Pairs each switch with the source it drives and the flag that records its state, so both go
    // through the same steps.
    struct Case {
        std::function<void(bool)> enable;
        platform::AudioSource* source;
        const bool* state;
    };
    const Case cases[] = {
        {[&](bool on) { controller->EnableTurningSignal(on); }, signal,
         &controller->turningSignalEnabled},
        {[&](bool on) { controller->EnableAcceleration(on); }, boost,
         &controller->accelerationEnabled},
    };
    for (const Case& c : cases) {
        platform::AudioSource& source = *c.source;
        c.enable(true);
        // The repeat must not start the source again, which the start count of 1 shows; isPlaying
        // alone could not.
        c.enable(true);
        EXPECT_TRUE(source.isPlaying());
        EXPECT_EQ(audio.backend.voices[source.voice()].starts, 1);

        // The report is made without stepping a frame, so only the switch itself is tested and not
        // the controller's own pause. The flag has to stay true, or the same report after the
        // pause would be ignored as a repeat.
        platform::Time::SetTimeScale(0.0f);
        c.enable(false);
        EXPECT_TRUE(*c.state);
        EXPECT_TRUE(source.isPlaying());
        platform::Time::SetTimeScale(1.0f);

        c.enable(false);
        EXPECT_FALSE(*c.state);
        EXPECT_FALSE(source.isPlaying());
    }
}

TEST_P(CarAudio, WithSoundOffEveryReportDoesNothingAndRecordsNoState) {
    Build(GetParam());
    manager->soundEnabled = false;
    // The switch reaches the sources in the controllers' frame step, so the disabled engine is
    // visible only after this.
    Frame();
    ASSERT_FALSE(engine->enabled());
    controller->EnableTurningSignal(true);
    controller->EnableAcceleration(true);
    hook->onFrame = [&] { controller->EnableEngine(true); };
    // Eight reports would start the engine with sound on; here the balance must not even leave
    // zero.
    for (int i = 0; i < 8; ++i) {
        Frame();
    }
    EXPECT_FALSE(controller->turningSignalEnabled);
    EXPECT_FALSE(controller->accelerationEnabled);
    EXPECT_EQ(controller->engineTimer, 0.0f);
    EXPECT_FALSE(engine->isPlaying());

    // Stops the engine reports, so nothing but the turn signal is tested from here on.
    hook->onFrame = nullptr;
    manager->soundEnabled = true;
    Frame();
    controller->EnableTurningSignal(true);  // the same report as before now takes effect
    EXPECT_TRUE(signal->isPlaying());
}

TEST_P(CarAudio, WithSoundOffTheBalanceStillReturnsTowardsZero) {
    Build(GetParam());
    // Set directly, as if the car had been braking: one frame brings -0.05 to about -0.033.
    controller->engineTimer = -0.05f;
    manager->soundEnabled = false;
    Frame();
    EXPECT_FLOAT_EQ(controller->engineTimer, -0.05f + kFrame);
}

// The car's report and the controller's step run in either order within a frame.
INSTANTIATE_TEST_SUITE_P(EitherOrder, CarAudio, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Puts the order into the test's name, so a failure shows which of
                             // the two it belongs to.
                             return info.param ? "ReportFirst" : "StepFirst";
                         });

}  // namespace
