/*
 * Runs the whole game without a sound card and measures the samples it would have played, to prove
 * that pausing and switching sound off really bring silence. SetUp installs the loopback device,
 * in-memory preferences and a fixed seed before it loads the scene, and TearDown undoes the global
 * settings. Play advances the game and renders its sound frame by frame, and the test compares the
 * levels of successive stretches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/app_setup.h"
#include "app/autoplay.h"
#include "audio/audio_manager.h"
#include "autopilot/autopilot.h"
#include "game_flow/menu_manager.h"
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
// 44100 / 60 is exactly 735; a rate that 60 does not divide would lose the remainder and let sound
// drift from game time.
constexpr int32_t kSamplesPerFrame = kRate / kFps;

// Both values are in 16-bit sample units, where full scale is 32768.
struct Levels {
    double rms = 0.0;
    int32_t peak = 0;
};

// The real game scene in a run through a landscape with crossings, driven by the lawful
// autopilot, its sound rendered through the loopback device with the music switched off: what
// is heard is the world's and the interface's sound alone.
class GameLoopback : public testing::Test {
protected:
    void SetUp() override {
        audio = platform::OpenAlAudio::OpenLoopback(kRate);
        // GoogleTest still calls TearDown after a skip, so TearDown has to cope with an engine and
        // a scene that were never made.
        if (audio == nullptr) {
            GTEST_SKIP() << "OpenAL without ALC_SOFT_loopback";
        }
        // Preferences live in memory, so a player's stored settings neither affect the run nor get
        // overwritten.
        platform::Preferences::SetStore(&store);
        platform::AudioOutput::SetBackend(audio.get());
        app::RegisterComponentTypes();
        platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
        platform::ClipLibrary::Instance().LoadAll(platform::ContentLoader());
        platform::Application::Reset();
        platform::Random::SetGenerator(nullptr);
        platform::Random::Default().Seed(1);
        scene = std::make_unique<platform::Scene>();
        platform::Scene::SetCurrent(scene.get());
        engine = std::make_unique<platform::Engine>(*scene, input);
        platform::Time::Reset();
        platform::LoadSceneFile(*scene, "scenes/game");
        app::AddAutopilot(*scene, game::AutopilotMode::Lawful, game::DangerType::NoDanger,
                          game::Theme::Valley);
        // Possible only after the scene is loaded, since the manager's Instance comes from there.
        manager().musicEnabled = false;
    }
    void TearDown() override {
        // The engine holds a reference to the scene, so it goes first. The backend is detached
        // only after the scene's sources are gone.
        engine.reset();
        scene.reset();
        platform::Scene::SetCurrent(nullptr);
        platform::Time::Reset();
        platform::AudioOutput::SetBackend(nullptr);
        platform::Preferences::SetStore(nullptr);
        platform::Application::Reset();
    }

    game::AudioManager& manager() { return *game::AudioManager::Instance.Get(); }
    game::MenuManager& menus() { return *game::MenuManager::Instance.Get(); }

    // Frames of the game and their sound, as the host runs them.
    Levels Play(float seconds) {
        const auto frames = static_cast<int32_t>(seconds * kFps);
        // One 16-bit value per sample: 0.2 s is 12 frames of 735, or 8820 values. A stretch
        // shorter than one frame would leave the buffer empty and the RMS undefined.
        std::vector<int16_t> out(static_cast<size_t>(frames) * kSamplesPerFrame);
        for (int32_t frame = 0; frame < frames; ++frame) {
            // The order counts: the game moves, the audio layer takes over the new state, then
            // exactly that frame's samples are rendered.
            engine->Frame(1.0f / kFps);
            platform::AudioOutput::Update(1.0f / kFps);
            audio->Render(out.data() + static_cast<size_t>(frame) * kSamplesPerFrame,
                          kSamplesPerFrame);
        }
        Levels levels;
        double sum = 0.0;
        for (const int16_t s : out) {
            // Summed as double, because a few full-scale squares already overflow 32 bits.
            sum += static_cast<double>(s) * s;
            levels.peak = std::max(levels.peak, std::abs(static_cast<int32_t>(s)));
        }
        levels.rms = std::sqrt(sum / static_cast<double>(out.size()));
        return levels;
    }

    std::unique_ptr<platform::OpenAlAudio> audio;
    platform::MemoryPreferences store;
    std::unique_ptr<platform::Scene> scene;
    game::AutopilotInput input;
    std::unique_ptr<platform::Engine> engine;
};

TEST_F(GameLoopback, PauseSilencesEveryEngineAndSoundOffSilencesEverything) {
    menus().Play();
    Play(12.0f);  // the countdown, then well into the run with traffic about
    EXPECT_GT(Play(1.0f).rms, 100.0) << "a run without engines";

    menus().ShowPauseMenu();
    // The result is dropped so that the tail of the fade does not count towards the measured peak.
    Play(0.2f);  // the pause's short fade
    const Levels paused = Play(2.0f);
    // Peak rather than RMS: a short blip would be averaged away over two seconds, but it still
    // shows in the peak.
    EXPECT_LE(paused.peak, 2) << "engines drone on behind the pause screen";

    menus().Resume();
    Play(4.0f);  // the countdown
    EXPECT_GT(Play(1.0f).rms, 100.0) << "the run did not sound again after the pause";

    manager().soundEnabled = false;
    Play(0.2f);
    // 20 s is 1200 frames, long enough for sounds that start after the switch to be caught, not
    // just those already playing.
    const Levels off = Play(20.0f);  // cars pass, crossings close, trains come from the pool
    EXPECT_LE(off.peak, 2) << "something plays with sound off";
}

}  // namespace
