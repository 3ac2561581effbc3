/*
 * Plays sources through the real OpenAL output and measures the result. A loopback device renders
 * into memory when asked, so no sound card is needed and the tests decide when sound time passes.
 * Each test steps a small world, renders a short block and judges its loudness; where loopback is
 * not available it is skipped. Backend and time scale are global, so they are put back before a
 * test ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/audio_controller.h"
#include "audio/audio_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/backends/openal_audio.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "support/world.h"

namespace {

// Root mean square of the next 2205 samples, 0.05 seconds at 44100 a second. That is 220 * 0.05 =
// 11 whole waves of the hum, so the result does not hang on where in a wave the block starts.
// Every call also moves the output on, which is why some calls drop the result.
double Rms(platform::OpenAlAudio& audio) {
    std::vector<int16_t> out(2205);
    audio.Render(out.data(), static_cast<int32_t>(out.size()));
    double sum = 0.0;
    for (const int16_t s : out) {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / static_cast<double>(out.size()));
}

// A source of a car, served by its audio controller, heard through the loopback device: what
// plays reaches the output, and the game's pause silences it.
TEST(AudioLoopback, PlayedSourceIsHeardAndTheGamesPauseSilencesIt) {
    std::unique_ptr<platform::OpenAlAudio> audio = platform::OpenAlAudio::OpenLoopback(44100);
    if (audio == nullptr) {
        GTEST_SKIP() << "OpenAL without ALC_SOFT_loopback";
    }
    platform::AudioOutput::SetBackend(audio.get());
    std::vector<float> samples(22050);
    for (size_t i = 0; i < samples.size(); ++i) {
        // One second of a 220 Hz sine holds 220 whole waves, so the loop joins without a click.
        samples[i] = 0.5f * std::sin(6.2831853f * 220.0f * static_cast<float>(i) / 22050.0f);
    }
    const platform::AudioClip clip("hum", 22050, std::move(samples));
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
        // The inner block destroys the world, and with it the sources, while the backend, the
        // device and the clip still exist.
        platform_test::World world;
        game::AudioManager::Instance.Reset();
        auto& car = world.scene.CreateObject("Car");
        auto& engine = world.scene.CreateObject("Engine", &car.transform())
                           .AddComponent<platform::AudioSource>();
        engine.SetClip(&clip);
        engine.SetLoop(true);
        car.AddComponent<game::AudioController>();
        world.Step();
        // Below one step of a 16-bit sample, which is silence in practice.
        EXPECT_LT(rms(), 1.0);

        engine.Play();
        world.Step();
        EXPECT_GT(rms(), 3000.0);

        platform::Time::SetTimeScale(0.0f);
        world.Step();
        rms();  // the pause's short fade
        EXPECT_LT(rms(), 1.0);
        // No second Play follows: the sound has to come back from the pause by itself. This also
        // restores the global time scale for later tests.
        platform::Time::SetTimeScale(1.0f);
        world.Step();
        EXPECT_GT(rms(), 3000.0);
    }
    platform::AudioOutput::SetBackend(nullptr);
}

// Sources of the world through the whole output path: a spatial source placed by its object,
// heard by the listener on the camera object, quieter far away than near; the listener moving
// to it makes it loud; a source that is not spatial (the player's own car) does not change.
TEST(AudioLoopback, DistantSourceIsQuieterThanANearOneAndTheListenerFollowsItsObject) {
    std::unique_ptr<platform::OpenAlAudio> audio = platform::OpenAlAudio::OpenLoopback(44100);
    if (audio == nullptr) {
        GTEST_SKIP() << "OpenAL without ALC_SOFT_loopback";
    }
    platform::AudioOutput::SetBackend(audio.get());
    std::vector<float> samples(22050);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.5f * std::sin(6.2831853f * 220.0f * static_cast<float>(i) / 22050.0f);
    }
    const platform::AudioClip clip("hum", 22050, std::move(samples));
    {
        platform_test::World world;
        auto& camera = world.scene.CreateObject("Camera");
        camera.AddComponent<platform::AudioListener>();
        auto make = [&](const char* name, glm::vec3 at, bool spatial) -> platform::AudioSource& {
            auto& object = world.scene.CreateObject(name);
            object.transform().SetPosition(at);
            auto& source = object.AddComponent<platform::AudioSource>();
            source.SetClip(&clip);
            source.SetLoop(true);
            if (spatial) {
                source.MakeSpatial(platform::SpatialSettings{6.0f, 150.0f, 1.0f});
            }
            return source;
        };
        // From a listener at the origin, near is about 10.4 away (the root of 3² + 10²) and far
        // about 120.
        platform::AudioSource& near = make("Near", {3.0f, 0.0f, 10.0f}, true);
        platform::AudioSource& far = make("Far", {-3.0f, 0.0f, 120.0f}, true);
        platform::AudioSource& own = make("Own", {0.0f, 0.0f, 300.0f}, false);
        // Measures one source alone, in decibels. After Stop a further block is rendered and
        // dropped, so the tail of this source does not leak into the next measurement. The floor
        // of 1e-3 keeps the logarithm finite on silence, giving -60.
        const auto heard = [&](platform::AudioSource& source) {
            source.Play();
            world.Step();
            platform::AudioOutput::Update(platform_test::World::kStep);
            Rms(*audio);  // the start's ramp
            const double level = Rms(*audio);
            source.Stop();
            world.Step();
            platform::AudioOutput::Update(platform_test::World::kStep);
            Rms(*audio);
            return 20.0 * std::log10(std::max(level, 1e-3));
        };
        const double nearDb = heard(near);
        const double farDb = heard(far);
        const double ownDb = heard(own);
        // 15 decibels are a factor of about 5.6 in amplitude.
        EXPECT_GT(nearDb, farDb + 15.0) << "a car 120 m away is as loud as one 11 m away";
        EXPECT_GT(ownDb, nearDb) << "the player's own sounds sit at the ears";

        // The listener is now 10 from far, about where near was before, so the levels should
        // nearly match. The own source is 190 away instead of 300 and must not change.
        camera.transform().SetPosition({-3.0f, 0.0f, 110.0f});  // the camera drives up to it
        EXPECT_GT(heard(far), nearDb - 1.0);
        EXPECT_NEAR(heard(own), ownDb, 0.5);
    }
    platform::AudioOutput::SetBackend(nullptr);
}

}  // namespace
