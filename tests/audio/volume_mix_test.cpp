#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/app_setup.h"
#include "app/autoplay.h"
#include "audio/audio_manager.h"
#include "autopilot/autopilot.h"
#include "game_flow/menu_manager.h"
#include "options/player_options.h"
#include "platform/application.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/clip_library.h"
#include "platform/backends/openal_audio.h"
#include "platform/content_loader.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"
#include "road/theme.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFps = 60;
constexpr int32_t kSamplesPerFrame = kRate / kFps;

// The same seeded game twice over the loopback device, once at full volume and once at the
// volumes under test: the mix is linear in the group volumes, so the RMS of the second is the
// first's times the volume of the group that sounds.
class VolumeMix : public testing::Test {
protected:
    void SetUp() override {
        if (platform::OpenAlAudio::OpenLoopback(kRate) == nullptr) {
            GTEST_SKIP() << "OpenAL without ALC_SOFT_loopback";
        }
        app::RegisterComponentTypes();
        platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
        platform::ClipLibrary::Instance().LoadAll(platform::ContentLoader());
    }
    void TearDown() override {
        game::PlayerOptions::Reset();
        platform::AudioOutput::SetGroupVolume(platform::OutputGroup::Music, 1.0f);
        platform::AudioOutput::SetGroupVolume(platform::OutputGroup::Effects, 1.0f);
    }

    // RMS of the game's sound: at the starting screen (its music only), or in a run from its
    // start with the music switched off (the world's and the interface's sound only).
    static double Rms(bool inRun, float musicVolume, float effectsVolume) {
        std::unique_ptr<platform::OpenAlAudio> audio = platform::OpenAlAudio::OpenLoopback(kRate);
        platform::MemoryPreferences store;
        platform::Preferences::SetStore(&store);
        // Stored, as a player's earlier choice is: the game reads them back as it starts.
        game::PlayerOptions::SetMusicVolume(musicVolume);
        game::PlayerOptions::SetEffectsVolume(effectsVolume);
        game::PlayerOptions::Reset();
        platform::AudioOutput::SetBackend(audio.get());
        platform::Application::Reset();
        platform::Random::SetGenerator(nullptr);
        platform::Random::Default().Seed(3);
        double rms = 0.0;
        {
            platform::Scene scene;
            platform::Scene::SetCurrent(&scene);
            game::AutopilotInput input;
            platform::Engine engine(scene, input);
            platform::Time::Reset();
            platform::LoadSceneFile(scene, "scenes/game");
            if (inRun) {
                app::AddAutopilot(scene, game::AutopilotMode::Lawful, game::DangerType::NoDanger,
                                  game::Theme::Valley);
                game::AudioManager::Instance->musicEnabled = false;
                game::MenuManager::Instance->Play();
            }
            const auto Render = [&](float seconds) {
                const auto frames = static_cast<int32_t>(seconds * kFps);
                std::vector<int16_t> out(static_cast<size_t>(frames) * kSamplesPerFrame);
                for (int32_t frame = 0; frame < frames; ++frame) {
                    engine.Frame(1.0f / kFps);
                    platform::AudioOutput::Update(1.0f / kFps);
                    audio->Render(out.data() + static_cast<size_t>(frame) * kSamplesPerFrame,
                                  kSamplesPerFrame);
                }
                double sum = 0.0;
                for (const int16_t s : out) {
                    sum += static_cast<double>(s) * s;
                }
                return std::sqrt(sum / static_cast<double>(out.size()));
            };
            // A run is heard from its countdown on: the beeps are the first effects it plays.
            if (!inRun) {
                Render(1.0f);
            }
            rms = Render(inRun ? 6.0f : 3.0f);
        }
        platform::Scene::SetCurrent(nullptr);
        platform::Time::Reset();
        platform::AudioOutput::SetBackend(nullptr);
        platform::Preferences::SetStore(nullptr);
        platform::Application::Reset();
        return rms;
    }
};

TEST_F(VolumeMix, EachSliderScalesOnlyItsOwnPartOfTheMix) {
    struct Case {
        const char* name;
        bool inRun;
        float music;
        float effects;
        double ratio;  // of the RMS at full volume
    };
    const Case cases[] = {
        {"music at half, at the starting screen", false, 0.5f, 1.0f, 0.5},
        {"effects at half leave the music alone", false, 1.0f, 0.5f, 1.0},
        {"effects at half, in a run", true, 1.0f, 0.5f, 0.5},
        {"music at a tenth leaves the run alone", true, 0.1f, 1.0f, 1.0},
        {"effects at zero, in a run", true, 1.0f, 0.0f, 0.0},
    };
    const double menuFull = Rms(false, 1.0f, 1.0f);
    const double runFull = Rms(true, 1.0f, 1.0f);
    ASSERT_GT(menuFull, 100.0) << "no music at the starting screen";
    ASSERT_GT(runFull, 100.0) << "no sound in the run";
    for (const Case& c : cases) {
        const double full = c.inRun ? runFull : menuFull;
        const double rms = Rms(c.inRun, c.music, c.effects);
        EXPECT_NEAR(rms / full, c.ratio, 0.03) << c.name << ": " << rms << " of " << full;
    }
}

}  // namespace
