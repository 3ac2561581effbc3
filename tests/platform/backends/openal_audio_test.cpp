#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/backends/openal_audio.h"

namespace {

constexpr int32_t kRate = 44100;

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
            GTEST_SKIP() << "OpenAL without ALC_SOFT_loopback";
        }
        std::vector<float> samples(kRate);
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = 0.5f * std::sin(6.2831853f * 441.0f * static_cast<float>(i) / kRate);
        }
        tone = std::make_unique<platform::AudioClip>("tone", kRate, std::move(samples));
    }
    std::vector<int16_t> Render(int32_t frames) {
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
    audio->Update(1.0f / 60.0f);
    ASSERT_TRUE(audio->hasDevice());
    const double level = Rms(Render(4410));
    EXPECT_GT(level, 3000.0);
    EXPECT_LT(level, 0.5 * 32767.0 * 0.8);  // one tone, not two: the paused one stays paused
    audio->DestroyVoice(playing);
    audio->DestroyVoice(paused);
}

// A positional voice fades with its distance from the listener as the clamped inverse distance
// model says, for its own clip and its one-shots alike, wherever the listener stands; a voice
// that is not positional is as loud anywhere.
TEST_F(Loopback, PositionalVoicesFadeWithDistanceFromTheListener) {
    const platform::SpatialSettings settings{6.0f, 150.0f, 1.0f};
    const platform::VoiceId reference = audio->CreateVoice();
    audio->Start(reference, *tone, true, 1.0f);
    Render(2205);
    const double full = Rms(Render(4410));
    audio->Stop(reference);
    ASSERT_GT(full, 3000.0);

    struct Case {
        glm::vec3 listener;
        glm::vec3 source;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 3}},        // inside the reference distance: full
        {{0, 0, 0}, {0, 0, 12}},       // twice the reference: half
        {{0, 0, 0}, {-40, 0, -30}},    // 50 m
        {{0, 0, 0}, {0, 0, 400}},      // beyond the maximum: held at its level
        {{10, 4, 200}, {10, 4, 212}},  // the listener moved along with the source
    };
    for (const bool oneShot : {false, true}) {
        for (const Case& c : cases) {
            const float distance = glm::length(c.source - c.listener);
            SCOPED_TRACE(testing::Message()
                         << "distance " << distance << (oneShot ? " one-shot" : ""));
            audio->SetListener(c.listener, {0, 0, 1}, {0, 1, 0});
            const platform::VoiceId voice = audio->CreateVoice();
            audio->SetSpatial(voice, settings);
            audio->SetPosition(voice, c.source);
            if (oneShot) {
                audio->PlayOneShot(voice, *tone, 1.0f);
            } else {
                audio->Start(voice, *tone, true, 1.0f);
            }
            Render(2205);
            const double heard = Rms(Render(4410));
            const double expected = full * platform::DistanceGain(settings, distance);
            EXPECT_NEAR(20.0 * std::log10(heard / expected), 0.0, 1.0);
            audio->Stop(voice);
            audio->DestroyVoice(voice);
            Render(2205);
        }
    }
    // The ears far away from a voice that is not positional change nothing.
    audio->SetListener({0, 0, 300}, {1, 0, 0}, {0, 1, 0});
    const platform::VoiceId plain = audio->CreateVoice();
    audio->Start(plain, *tone, true, 1.0f);
    Render(2205);
    EXPECT_NEAR(20.0 * std::log10(Rms(Render(4410)) / full), 0.0, 0.5);
    audio->DestroyVoice(plain);
}

}  // namespace
