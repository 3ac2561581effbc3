/*
 * Plays a looping source through OpenAL's loopback device and measures the loudness of the
 * rendered samples, so the way from source to output is checked on real sound instead of recorded
 * calls. The test listens before playing, while playing, during the pause and after it, with a
 * frame step before each change is heard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/audio_controller.h"
#include "audio/audio_manager.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/backends/openal_audio.h"
#include "platform/time.h"
#include "support/world.h"

namespace {

// A source of a car, served by its audio controller, heard through the loopback device: what
// plays reaches the output, and the game's pause silences it.
TEST(AudioLoopback, PlayedSourceIsHeardAndTheGamesPauseSilencesIt) {
    std::unique_ptr<platform::OpenAlAudio> audio = platform::OpenAlAudio::OpenLoopback(44100);
    if (audio == nullptr) {
        GTEST_SKIP() << "OpenAL without ALC_SOFT_loopback";
    }
    platform::AudioOutput::SetBackend(audio.get());
    // One second at 22050 Hz holds exactly 220 periods of the sine, so the loop has no audible
    // seam.
    std::vector<float> samples(22050);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.5f * std::sin(6.2831853f * 220.0f * static_cast<float>(i) / 22050.0f);
    }
    const platform::AudioClip clip("hum", 22050, std::move(samples));
    // Each call renders the next 2205 samples and so moves playback on. A sine of amplitude 0.5
    // measures about 0.35 of full scale, or 11600 in 16 bits, which is well above the limit of
    // 3000 used below.
    auto rms = [&] {
        std::vector<int16_t> out(2205);
        audio->Render(out.data(), static_cast<int32_t>(out.size()));
        double sum = 0.0;
        for (const int16_t s : out) {
            sum += static_cast<double>(s) * s;
        }
        return std::sqrt(sum / static_cast<double>(out.size()));
    };
    {
        // The inner block ends the world and its source while the OpenAL backend is still
        // installed.
        platform_test::World world;
        game::AudioManager::Instance.Reset();
        auto& car = world.scene.CreateObject("Car");
        auto& engine = world.scene.CreateObject("Engine", &car.transform())
                           .AddComponent<platform::AudioSource>();
        engine.SetClip(&clip);
        engine.SetLoop(true);
        car.AddComponent<game::AudioController>();
        world.Step();
        EXPECT_LT(rms(), 1.0);

        engine.Play();
        world.Step();
        EXPECT_GT(rms(), 3000.0);

        platform::Time::SetTimeScale(0.0f);
        world.Step();
        rms();  // the pause's short fade
        EXPECT_LT(rms(), 1.0);
        platform::Time::SetTimeScale(1.0f);
        world.Step();
        EXPECT_GT(rms(), 3000.0);
    }
    platform::AudioOutput::SetBackend(nullptr);
}

}  // namespace
