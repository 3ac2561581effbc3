/*
 * Checks the playing state, gain and registration of audio sources against a recording backend.
 * Each test builds its own audio world, adds sources to objects in its scene, and moves time on
 * with Step. Results are read from the source itself and from the backend's voice entry, which
 * counts starts and one-shots and keeps the last gain. Group volumes and the count of sources are
 * static in the audio output, so they are shared between tests.
 */
#include <gtest/gtest.h>

#include "audio/audio_fixture.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/time.h"

namespace {

using audio_test::AudioWorld;

TEST(AudioSource, ClipThatDoesNotLoopEndsAfterItsLengthInRealTimeEvenWithTheClockStopped) {
    AudioWorld audio;
    auto& root = audio.scene().CreateObject("Root");
    auto& source = audio.AddSource(root, "Beep", &audio.clickClip, false, 1.0f);  // 0.1 s
    source.Play();
    platform::Time::SetTimeScale(0.0f);
    // The 0.1 s clip must end somewhere between the fourth and sixth step, although game time
    // stands still.
    audio.Step(4);
    EXPECT_TRUE(source.isPlaying());
    audio.Step(2);
    EXPECT_FALSE(source.isPlaying());

    source.SetLoop(true);
    source.Play();
    // Fifty steps are many times the clip's length, so only looping can keep it playing.
    audio.Step(50);
    EXPECT_TRUE(source.isPlaying());
}

TEST(AudioSource, PausedSourceStillCountsAsPlayingAndHoldsItsPlace) {
    AudioWorld audio;
    auto& root = audio.scene().CreateObject("Root");
    auto& source = audio.AddSource(root, "Beep", &audio.clickClip, false, 1.0f);
    source.Play();
    audio.Step(2);
    source.Pause();
    // Two steps are played before the pause and four after it. The clip ends only if those add up
    // to its length and the 20 paused steps count for nothing.
    const float at = source.time();
    audio.Step(20);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    EXPECT_FLOAT_EQ(source.time(), at);
    source.UnPause();
    audio.Step(4);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSource, DisabledSourceStopsAndCannotPlayOrPlayOneShots) {
    AudioWorld audio;
    auto& root = audio.scene().CreateObject("Root");
    auto& source = audio.AddSource(root, "Loop", &audio.cityClip, true, 1.0f);
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    source.PlayOneShot(audio.clickClip);
    EXPECT_FALSE(source.isPlaying());
    // The single start is the Play before disabling; the calls made while disabled must not reach
    // the backend at all.
    EXPECT_EQ(audio.backend.voices[source.voice()].starts, 1);
    EXPECT_EQ(audio.backend.voices[source.voice()].oneShots, 0);

    source.SetEnabled(true);
    EXPECT_FALSE(source.isPlaying());  // enabling again does not restart the clip
}

TEST(AudioSource, PlayOnAwakeStartsOnlyAtTheFirstEnabling) {
    AudioWorld audio;
    auto& object = audio.scene().CreateObject("Bell");
    // The object is inactive while the component is set up, so the first enabling comes only after
    // the clip and the flag are in place.
    object.SetActive(false);
    auto& source = object.AddComponent<platform::AudioSource>();
    source.SetClip(&audio.cityClip);
    source.SetPlayOnAwake(true);
    object.SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    source.SetEnabled(false);
    source.SetEnabled(true);
    EXPECT_EQ(audio.backend.voices[source.voice()].starts, 1);
}

TEST(AudioSource, GainCarriesVolumeGroupAndMasterAndFollowsTheirChanges) {
    AudioWorld audio;
    auto& root = audio.scene().CreateObject("Root");
    auto& source = audio.AddSource(root, "Music", &audio.cityClip, true, 0.5f);
    source.SetOutputGroup(platform::OutputGroup::Music);
    source.Play();
    // Both changes come after Play, so the gain of a voice already playing has to follow: 0.5 *
    // 0.5 * 0.8 = 0.2.
    platform::AudioOutput::SetGroupVolume(platform::OutputGroup::Music, 0.5f);
    platform::AudioOutput::SetGroupVolume(platform::OutputGroup::Master, 0.8f);
    EXPECT_FLOAT_EQ(audio.backend.voices[source.voice()].gain, 0.5f * 0.5f * 0.8f);
    // Volume is clamped to 1, which leaves 1 * 0.5 * 0.8 = 0.4.
    source.SetVolume(2.0f);
    EXPECT_FLOAT_EQ(source.volume(), 1.0f);
    EXPECT_FLOAT_EQ(audio.backend.voices[source.voice()].gain, 0.5f * 0.8f);
    // Group volumes outlive the test, so they go back to 1.
    platform::AudioOutput::SetGroupVolume(platform::OutputGroup::Music, 1.0f);
    platform::AudioOutput::SetGroupVolume(platform::OutputGroup::Master, 1.0f);
}

TEST(AudioSource, DestroyedSourcesLeaveTheOutputRegister) {
    AudioWorld audio;
    // Counts are compared with this starting value, so sources that already exist do not matter.
    const size_t before = platform::AudioOutput::sourceCount();
    auto& root = audio.scene().CreateObject("Root");
    auto& first = audio.scene().CreateObject("A", &root.transform());
    first.AddComponent<platform::AudioSource>();
    auto& second = audio.scene().CreateObject("B", &root.transform());
    auto& kept = second.AddComponent<platform::AudioSource>();
    EXPECT_EQ(platform::AudioOutput::sourceCount(), before + 2);
    audio.scene().DestroyNow(first);
    EXPECT_EQ(platform::AudioOutput::sourceCount(), before + 1);
    // The one moved into the freed slot still updates.
    platform::AudioOutput::SetGroupVolume(platform::OutputGroup::Effects, 0.5f);
    kept.SetClip(&audio.cityClip);
    kept.Play();
    // A new source has volume 1 and belongs to the Effects group, so the group's 0.5 is the whole
    // gain.
    EXPECT_FLOAT_EQ(audio.backend.voices[kept.voice()].gain, 0.5f);
    platform::AudioOutput::SetGroupVolume(platform::OutputGroup::Effects, 1.0f);
}

}  // namespace
