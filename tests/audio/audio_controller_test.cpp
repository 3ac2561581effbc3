/*
 * Checks how a controller sorts the audio sources below its object into a music and a sound list,
 * and how the time scale and the manager's two switches then pause, resume or disable them. Each
 * test builds a fresh AudioWorld, changes a switch or the global time scale, and steps at least
 * one frame before it looks, since the controllers react in their per-frame work. Only the sorting
 * needs no step.
 */
#include <gtest/gtest.h>

#include "audio/audio_controller.h"
#include "audio_fixture.h"

namespace {

using audio_test::AudioWorld;

TEST(AudioController, SortsSourcesByTheExactWordMusicAnywhereInTheObjectName) {
    AudioWorld audio;
    auto& root = audio.scene().CreateObject("Controller");
    auto& music1 = audio.AddSource(root, "MusicMenu", nullptr, false, 1.0f);
    auto& music2 = audio.AddSource(root, "BackgroundMusic", nullptr, false, 1.0f);
    // The match is case-sensitive, so "music box" and "MUSIC" both count as sounds.
    auto& sound1 = audio.AddSource(root, "music box", nullptr, false, 1.0f);
    auto& sound2 = audio.AddSource(root, "MUSIC", nullptr, false, 1.0f);
    // This name matches, but the object is inactive when the controller is added, so both lists
    // must stay at two entries.
    auto& hidden = audio.scene().CreateObject("HiddenMusic", &root.transform());
    hidden.AddComponent<platform::AudioSource>();
    hidden.SetActive(false);
    // The lists are filled while the component is added, so the sources must exist, and the hidden
    // one must be switched off, before this line.
    auto& controller = root.AddComponent<game::AudioController>();

    ASSERT_EQ(controller.musicSources.size(), 2u);
    EXPECT_EQ(controller.musicSources[0].Get(), &music1);
    EXPECT_EQ(controller.musicSources[1].Get(), &music2);
    ASSERT_EQ(controller.soundSources.size(), 2u);
    EXPECT_EQ(controller.soundSources[0].Get(), &sound1);
    EXPECT_EQ(controller.soundSources[1].Get(), &sound2);
}

// The game's pause with each combination of the two settings: which list pauses (the shared
// flag goes to the sound list first) and that resuming undoes exactly that.
TEST(AudioController, PauseMatrixOfSoundAndMusicSettings) {
    struct Case {
        bool sound;
        bool music;
        bool soundPaused;
        bool musicPaused;
    };
    // With both settings on, only the engine pauses and the city music plays on. Music pauses only
    // in the row with sound off and music on.
    const Case cases[] = {
        {true, true, true, false},
        {false, true, false, true},
        {true, false, true, false},
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sound " << c.sound << " music " << c.music);
        AudioWorld audio;
        auto& manager = audio.BuildManager();
        auto& car = audio.scene().CreateObject("Car");
        auto& engine = audio.AddSource(car, "Engine", &audio.cityClip, true, 1.0f);
        // The engine is served by the car's own controller and the city music by the manager, yet
        // both obey the manager's switches.
        car.AddComponent<game::AudioController>();
        engine.Play();
        audio.city->Play();
        manager.soundEnabled = c.sound;
        manager.musicEnabled = c.music;
        // This frame runs at normal speed, so the switches are applied before the pause begins.
        audio.Step();

        platform::Time::SetTimeScale(0.0f);
        audio.Step();
        EXPECT_EQ(engine.isPaused(), c.soundPaused);
        EXPECT_EQ(audio.city->isPaused(), c.musicPaused);
        EXPECT_EQ(engine.enabled(), c.sound);
        EXPECT_EQ(audio.city->enabled(), c.music);

        platform::Time::SetTimeScale(1.0f);
        audio.Step();
        EXPECT_FALSE(engine.isPaused());
        EXPECT_FALSE(audio.city->isPaused());
        EXPECT_FALSE(manager.paused);
    }
}

TEST(AudioController, SoundSwitchedOffWhilePausedDisablesAtOnceAndTheResumeGoesToMusic) {
    AudioWorld audio;
    auto& manager = audio.BuildManager();
    audio.city->Play();
    audio.Step();
    platform::Time::SetTimeScale(0.0f);
    audio.Step();
    ASSERT_TRUE(manager.paused);

    manager.soundEnabled = false;
    audio.Step();
    EXPECT_FALSE(audio.click->enabled());
    EXPECT_TRUE(manager.paused);  // nothing resumed while the clock stands still

    // The pause was taken while sound was on, so the city music never paused. The resume now falls
    // to the music list and has to clear the flag without disturbing a source that is already
    // playing.
    platform::Time::SetTimeScale(1.0f);
    audio.Step();
    EXPECT_FALSE(manager.paused);
    EXPECT_TRUE(audio.city->isPlaying());
    EXPECT_FALSE(audio.city->isPaused());
    EXPECT_FALSE(audio.click->enabled());

    manager.soundEnabled = true;
    audio.Step();
    EXPECT_TRUE(audio.click->enabled());
}

TEST(AudioController, AutomaticallyPauseOffLeavesSourcesPlayingAtTimeScaleZero) {
    AudioWorld audio;
    audio.BuildManager();
    auto& car = audio.scene().CreateObject("Car");
    auto& engine = audio.AddSource(car, "Engine", &audio.cityClip, true, 1.0f);
    auto& controller = car.AddComponent<game::AudioController>();
    controller.AutomaticallyPause = false;
    engine.Play();
    platform::Time::SetTimeScale(0.0f);
    // Three frames, so that a pause arriving late would show as well.
    audio.Step(3);
    EXPECT_FALSE(engine.isPaused());
    EXPECT_FALSE(controller.paused);
}

// Time scales between 0 and 1 (a slow-motion effect) neither pause nor resume.
TEST(AudioController, OnlyExactTimeScalesZeroAndOneSwitchThePause) {
    AudioWorld audio;
    auto& manager = audio.BuildManager();
    platform::Time::SetTimeScale(0.5f);
    audio.Step();
    EXPECT_FALSE(manager.paused);
    platform::Time::SetTimeScale(0.0f);
    audio.Step();
    // The same 0.5 is now reached from the paused side, where it must not count as a resume.
    platform::Time::SetTimeScale(0.5f);
    audio.Step();
    EXPECT_TRUE(manager.paused);
}

}  // namespace
