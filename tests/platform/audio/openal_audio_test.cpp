/*
 * Plays a test tone through OpenAL's loopback device and judges by loudness whether voices start,
 * pause, resume, change gain and stop. The fixture opens the device and builds the tone; Render
 * then pulls output from the device, so the tests run without speakers and sound advances only as
 * frames are asked for. Where loopback is not available the tests are skipped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/backends/openal_audio.h"

namespace {

constexpr int32_t kRate = 44100;

// Summing in double keeps thousands of squared 16-bit values from overflowing. The samples must
// not be empty, or the division gives NaN.
double Rms(const std::vector<int16_t>& samples) {
    double sum = 0.0;
    for (const int16_t s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

class Loopback : public testing::Test {
protected:
    void SetUp() override {
        audio = platform::OpenAlAudio::OpenLoopback(kRate);
        if (audio == nullptr) {
            // Skipping in SetUp also keeps the test body from running, so the tests may use audio
            // without a null check.
            GTEST_SKIP() << "OpenAL without ALC_SOFT_loopback";
        }
        // One second at 441 Hz is 441 whole cycles of 100 samples, so the tone loops without a
        // jump. At amplitude 0.5 its RMS is about 0.5 * 32767 / 1.414 = 11585.
        std::vector<float> samples(kRate);
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = 0.5f * std::sin(6.2831853f * 441.0f * static_cast<float>(i) / kRate);
        }
        tone = std::make_unique<platform::AudioClip>("tone", kRate, std::move(samples));
    }
    std::vector<int16_t> Render(int32_t frames) {
        // The buffer starts as zeros, so a Render that writes nothing reads as silence.
        std::vector<int16_t> out(static_cast<size_t>(frames));
        audio->Render(out.data(), frames);
        return out;
    }

    std::unique_ptr<platform::OpenAlAudio> audio;
    std::unique_ptr<platform::AudioClip> tone;
};

TEST_F(Loopback, PlayedClipReachesTheOutputAndAPausedOneDoesNot) {
    const platform::VoiceId voice = audio->CreateVoice();
    EXPECT_LT(Rms(Render(4410)), 1.0);
    audio->Start(voice, *tone, true, 1.0f);
    EXPECT_GT(Rms(Render(4410)), 3000.0);
    audio->Pause(voice);
    Render(2205);  // any fade-out of the pause
    EXPECT_LT(Rms(Render(4410)), 1.0);
    audio->Resume(voice);
    EXPECT_GT(Rms(Render(4410)), 3000.0);
    audio->SetGain(voice, 0.25f);
    Render(2205);
    // A quarter of 11585 is about 2900, just under the 3000 used as the mark for a loud tone.
    const double quieter = Rms(Render(4410));
    EXPECT_GT(quieter, 500.0);
    EXPECT_LT(quieter, 3000.0);
    audio->Stop(voice);
    Render(2205);
    EXPECT_LT(Rms(Render(4410)), 1.0);
    audio->DestroyVoice(voice);
}

// A one-shot started while its voice is paused is heard (the countdown beeps while the
// game clock stands still); stopping the voice ends it.
TEST_F(Loopback, OneShotsSoundThroughAPauseAndStopWithTheirVoice) {
    const platform::VoiceId voice = audio->CreateVoice();
    audio->Start(voice, *tone, true, 1.0f);
    audio->Pause(voice);
    Render(2205);
    audio->PlayOneShot(voice, *tone, 1.0f);
    EXPECT_GT(Rms(Render(4410)), 3000.0);
    // Only about 0.1 s of the 1 s one-shot has been rendered, so the silence below comes from Stop
    // and not from the clip running out.
    audio->Stop(voice);
    Render(2205);
    EXPECT_LT(Rms(Render(4410)), 1.0);
    audio->DestroyVoice(voice);
}

TEST_F(Loopback, LostDeviceIsReopenedWithTheSameSoundsPlaying) {
    const platform::VoiceId playing = audio->CreateVoice();
    const platform::VoiceId paused = audio->CreateVoice();
    audio->Start(playing, *tone, true, 1.0f);
    audio->Start(paused, *tone, true, 1.0f);
    audio->Pause(paused);
    audio->SimulateDeviceLoss();
    EXPECT_FALSE(audio->hasDevice());
    EXPECT_LT(Rms(Render(4410)), 1.0);
    // Reopening happens in Update; until then Render gives silence.
    audio->Update(1.0f / 60.0f);
    ASSERT_TRUE(audio->hasDevice());
    const double level = Rms(Render(4410));
    EXPECT_GT(level, 3000.0);
    EXPECT_LT(level, 0.5 * 32767.0 * 0.8);  // one tone, not two: the paused one stays paused
    audio->DestroyVoice(playing);
    audio->DestroyVoice(paused);
}

}  // namespace
