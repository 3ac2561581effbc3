/*
 * Plays the sound-making templates in a headless world and checks what a listener would hear, not
 * what the components claim. The fixture installs a recording backend, builds the audio manager,
 * then steps the engine and the sound output together; a source's voice index leads to the
 * recorded voice that the tests read. The sound setting, the time scale and taking objects from
 * the pool are the inputs they vary. Backend, manager reference and time scale are process-wide,
 * so they must be set before a world is built and put back after it is gone. The last test does
 * the same with the whole game scene and its own engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_setup.h"
#include "audio/audio_controller.h"
#include "audio/audio_manager.h"
#include "audio/car_audio_controller.h"
#include "audio_fixture.h"
#include "game_flow/menu_manager.h"
#include "hazards/rail_crossing.h"
#include "hazards/rail_crossing_controller.h"
#include "hazards/railway_light_controller.h"
#include "platform/application.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/object_pool.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_assets.h"
#include "support/world.h"

namespace {

using audio_test::RecordingBackend;

// At this step, 10 frames are a sixth of a second, 30 are half a second and 600 are ten seconds.
constexpr float kFrame = 1.0f / 60.0f;

// The authored sound objects in a headless world, built as the game builds them: the audio
// manager first, then whatever makes sound. The recording backend tells what is heard.
class WorldSound : public testing::Test {
protected:
    // The order matters: the backend is in place before any source exists, the shared manager
    // reference is emptied before this world's manager is built, and the component types are
    // registered before a template that names them is loaded.
    WorldSound() {
        platform::AudioOutput::SetBackend(&backend);
        game::AudioManager::Instance.Reset();
        app::RegisterComponentTypes();
        world = std::make_unique<platform_test::World>();
        manager = world->scene.Instantiate(Load("templates/audio/audio_manager"))
                      .GetComponent<game::AudioManager>();
    }
    // The world goes first, while the backend can still take calls from sources that are being
    // destroyed. The global backend pointer is cleared before the member it points to dies.
    ~WorldSound() override {
        world.reset();
        game::AudioManager::Instance.Reset();
        platform::Time::SetTimeScale(1.0f);
        platform::AudioOutput::SetBackend(nullptr);
    }

    static const platform::TemplateAsset& Load(const std::string& id) {
        return platform::TemplateLibrary::Instance().Load(id);
    }
    platform::Scene& scene() { return world->scene; }
    // A frame as the game's host runs it: the engine's frame, then the sound output's.
    void Step(int32_t frames = 1) {
        for (int32_t i = 0; i < frames; ++i) {
            // One engine frame per pass, so the output is updated after each frame; handing all
            // the frames to the world at once would leave the sound a single update at the end.
            world->Step(1, kFrame);
            platform::AudioOutput::Update(kFrame);
        }
    }
    // The voice index is read at each call, so call this again after a Step instead of keeping the
    // result.
    const RecordingBackend::Voice& Heard(const platform::AudioSource& source) {
        return backend.voices[source.voice()];
    }
    // Changes the setting and runs one frame, so that the sources have had a chance to react
    // before the caller listens.
    void SetSound(bool on) {
        manager->soundEnabled = on;
        Step();
    }
    // The pause is a time scale of zero. Frames still run during it, and that is how the sources
    // get to notice it.
    void SetPaused(bool paused) {
        platform::Time::SetTimeScale(paused ? 0.0f : 1.0f);
        Step();
    }

    RecordingBackend backend;
    // Owns the scene and all that is built in it; the raw pointers in the fixtures are good only
    // while it lives.
    std::unique_ptr<platform_test::World> world;
    game::AudioManager* manager = nullptr;
};

// A traffic car built in the pool, under its hidden root, as the road pre-warms them: its
// engine follows the sound setting and the pause each time it is taken out.
TEST_F(WorldSound, PooledTrafficCarGathersItsSourcesAndObeysSoundAndPause) {
    const platform::TemplateAsset& car = Load("templates/cars/prefabs/traffic_car");
    // One car is made ahead and handed back at the end of each pass, so the second pass covers a
    // car that has been used before.
    scene().pool().Prewarm(car, 1);
    for (int32_t takeOut = 0; takeOut < 2; ++takeOut) {
        SCOPED_TRACE(takeOut);
        platform::GameObject& spawned = scene().pool().Spawn(car, {0.0f, 0.0f, 40.0f});
        auto* sounds = spawned.GetComponentInChildren<game::CarAudioController>();
        ASSERT_NE(sounds, nullptr);
        EXPECT_EQ(sounds->soundSources.size(), 4u);
        ASSERT_TRUE(sounds->Engine);
        platform::AudioSource& engine = *sounds->Engine;
        auto& driver = spawned.AddComponent<audio_test::FrameHook>();
        // Asks for the engine on every frame, so a silence heard below comes from the pause or the
        // setting and not from a lack of requests.
        driver.onFrame = [sounds] { sounds->EnableEngine(true); };
        Step(10);
        ASSERT_TRUE(Heard(engine).sounding());
        EXPECT_TRUE(Heard(engine).spatial);
        // The car is spawned at z = 40, so a voice left at the origin would fail here.
        EXPECT_FLOAT_EQ(Heard(engine).position.z, engine.transform().position().z);

        // Pausing gets just the one frame inside SetPaused, so the engine must fall silent, and
        // come back, within that frame.
        SetPaused(true);
        EXPECT_FALSE(Heard(engine).sounding()) << "the engine drones on through the pause";
        SetPaused(false);
        EXPECT_TRUE(Heard(engine).sounding());

        SetSound(false);
        // With the frame inside SetSound this makes eleven frames for the engine to go quiet.
        Step(10);
        EXPECT_FALSE(Heard(engine).sounding()) << "the engine plays with sound off";
        SetSound(true);
        Step(10);
        EXPECT_TRUE(Heard(engine).sounding());
        // Emptied before the car goes back, so the hook left on it makes no more requests when the
        // next pass adds its own.
        driver.onFrame = nullptr;
        scene().pool().Despawn(spawned);
        Step();
    }
}

// A car taken out of the pool while sound is off stays silent from its first frame.
TEST_F(WorldSound, CarTakenOutWithSoundOffNeverSounds) {
    const platform::TemplateAsset& car = Load("templates/cars/prefabs/traffic_car");
    scene().pool().Prewarm(car, 1);
    // Switched off before the Spawn, so this car never lives through a frame with sound on.
    SetSound(false);
    platform::GameObject& spawned = scene().pool().Spawn(car);
    auto* sounds = spawned.GetComponentInChildren<game::CarAudioController>();
    ASSERT_NE(sounds, nullptr);
    sounds->EnableEngine(true);
    for (int32_t frame = 0; frame < 10; ++frame) {
        sounds->EnableEngine(true);
        Step();
    }
    // Counting starts also catches an engine that began and was stopped again at once, which a
    // look at sounding() after the loop would miss.
    EXPECT_EQ(Heard(*sounds->Engine).starts, 0);
}

// A level crossing with its trains, closing again and again: the trains come from the pool.
class CrossingSound : public WorldSound {
protected:
    CrossingSound() {
        scene().Instantiate(Load("templates/hazards/train_registry"));
        // Queued before the crossing is built, so the value is waiting when the crossing draws it.
        world->random.QueueFloat(1.0f);  // armed
        platform::GameObject& crossing =
            scene().Instantiate(Load("templates/hazards/rail_crossing"));
        controller = crossing.GetComponentInChildren<game::RailCrossingController>();
        crossing.GetComponentsInChildren(lights);
    }

    // The train's rumble: the sound source the train carries.
    platform::AudioSource* TrainSound() {
        // Looked up afresh on each call, since another closure may bring another train. Null means
        // there is no train, or one without a source.
        platform::GameObject* train = controller->train.Get();
        if (train == nullptr) {
            return nullptr;
        }
        std::vector<platform::AudioSource*> found;
        train->GetComponentsInChildren(found);
        return found.empty() ? nullptr : found.front();
    }
    // One entry per light, in the order of lights. A light without a source gives a null entry, so
    // callers check for null before they listen.
    std::vector<platform::AudioSource*> Bells() {
        std::vector<platform::AudioSource*> bells;
        for (game::RailwayLightController* light : lights) {
            bells.push_back(light->lightAudioSource.Get());
        }
        return bells;
    }

    game::RailCrossingController* controller = nullptr;
    std::vector<game::RailwayLightController*> lights;
};

TEST_F(CrossingSound, BellsRingWhileTheLightsFlashAndPauseAndMuteWithTheGame) {
    ASSERT_EQ(lights.size(), 2u);
    for (platform::AudioSource* bell : Bells()) {
        ASSERT_NE(bell, nullptr) << "a crossing light without a bell";
        EXPECT_NE(bell->clip(), nullptr);
    }
    for (int32_t closure = 0; closure < 3; ++closure) {
        SCOPED_TRACE(closure);
        controller->ToggleBlockade(true);
        Step();
        for (game::RailwayLightController* light : lights) {
            EXPECT_TRUE(light->lightsActivated);
            EXPECT_TRUE(Heard(*light->lightAudioSource).sounding())
                << "a crossing closes in silence";
            EXPECT_TRUE(Heard(*light->lightAudioSource).spatial);
        }
        SetPaused(true);
        for (platform::AudioSource* bell : Bells()) {
            EXPECT_FALSE(Heard(*bell).sounding());
        }
        SetPaused(false);
        for (platform::AudioSource* bell : Bells()) {
            EXPECT_TRUE(Heard(*bell).sounding());
        }
        SetSound(false);
        for (platform::AudioSource* bell : Bells()) {
            EXPECT_FALSE(Heard(*bell).sounding());
        }
        SetSound(true);
        // The second frame after the setting came back; the bells must ring by then.
        Step();
        for (platform::AudioSource* bell : Bells()) {
            EXPECT_TRUE(Heard(*bell).sounding()) << "sound on again, and the bell stays silent";
        }
        controller->ToggleBlockade(false);
        // The lights flash on while the barriers rise, and go out about four seconds later.
        for (int32_t frame = 0; frame < 600 && lights.front()->lightsActivated; ++frame) {
            // The limit of 600 frames makes lights that never go out fail the checks below instead
            // of hanging the test. Only the first light is watched here; both are checked
            // afterwards.
            Step();
        }
        // The loop ends on the frame that put the light out; one more lets the bells follow.
        Step();
        for (game::RailwayLightController* light : lights) {
            EXPECT_FALSE(light->lightsActivated);
        }
        for (platform::AudioSource* bell : Bells()) {
            EXPECT_FALSE(Heard(*bell).sounding()) << "the bell rings on after the lights";
        }
    }
}

TEST_F(CrossingSound, EveryTrainRumblesFromWhereItIsAndObeysSoundAndPause) {
    for (int32_t closure = 0; closure < 4; ++closure) {
        SCOPED_TRACE(closure);
        controller->ToggleBlockade(true);
        Step(2);
        // Fetched again for each closure, because a pointer from the last one may belong to a
        // train that has gone back to the pool.
        platform::AudioSource* rumble = TrainSound();
        ASSERT_NE(rumble, nullptr);
        EXPECT_TRUE(Heard(*rumble).sounding()) << "a train taken out of the pool again is silent";
        EXPECT_TRUE(Heard(*rumble).spatial);
        // Half a second gives the train time to move, so the next check shows that the voice
        // follows it.
        Step(30);
        EXPECT_NEAR(Heard(*rumble).position.x, rumble->transform().position().x, 1e-3f);

        SetPaused(true);
        EXPECT_FALSE(Heard(*rumble).sounding());
        SetPaused(false);
        EXPECT_TRUE(Heard(*rumble).sounding());
        SetSound(false);
        EXPECT_FALSE(Heard(*rumble).sounding()) << "the train plays with sound off";
        SetSound(true);
        controller->ToggleBlockade(false);
        Step();
    }
}

// The real game scene, every screen built: each button clicks, except the two pedals.
TEST(GameSceneSound, EveryButtonClicksExceptThePedals) {
    // Settings stay in memory, so the player's saved ones neither affect the result nor get
    // changed by the clicks.
    platform::MemoryPreferences store;
    platform::Preferences::SetStore(&store);
    RecordingBackend backend;
    platform::AudioOutput::SetBackend(&backend);
    app::RegisterComponentTypes();
    platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
    platform::Application::Reset();
    platform::Random::SetGenerator(nullptr);
    // A fixed seed on the default generator builds the same scene on each run.
    platform::Random::Default().Seed(11);
    {
        // The inner block destroys the engine and scene before the backend and the store are taken
        // away below.
        platform::Scene scene;
        platform::ScriptedInput input;
        platform::Engine engine(scene, input);
        platform::Time::Reset();
        platform::LoadSceneFile(scene, "scenes/game");
        engine.Frame(kFrame);
        game::AudioManager& audio = *game::AudioManager::Instance.Get();
        // Gathered before the first click, because a click may change the component list being
        // walked. References rather than raw pointers let the loop notice a button that an earlier
        // click destroyed.
        std::vector<platform::Ref<platform::Button>> buttons;
        for (platform::Component* component : scene.components()) {
            if (auto* button = dynamic_cast<platform::Button*>(component)) {
                buttons.emplace_back(button);
            }
        }
        // Guards against a scene that loads with few buttons, where the loop would pass having
        // checked next to nothing.
        ASSERT_GT(buttons.size(), 20u);
        int32_t pedals = 0;
        for (const platform::Ref<platform::Button>& ref : buttons) {
            platform::Button* button = ref.Get();
            ASSERT_NE(button, nullptr);
            const std::string name = button->gameObject().name();
            SCOPED_TRACE(name);
            const bool pedal = name == "LeftPedal" || name == "RightPedal";
            pedals += pedal ? 1 : 0;
            // Whatever the last button did, the sound is on and a new frame has begun.
            audio.soundEnabled = true;
            engine.Frame(kFrame);
            // The count runs on from button to button, so only the difference matters: 5 before
            // and 6 after is one click, 5 and 5 is none.
            const int32_t before = backend.voices[audio.UIButton->voice()].oneShots;
            // The pedals are held; every button hears its click, shown or on a hidden screen.
            button->PointerDown();
            button->PointerUp();
            button->onClick.Invoke();
            EXPECT_EQ(backend.voices[audio.UIButton->voice()].oneShots - before, pedal ? 0 : 1);
        }
        // A renamed or missing pedal shows up here.
        EXPECT_EQ(pedals, 2);
    }
    platform::Time::Reset();
    platform::AudioOutput::SetBackend(nullptr);
    platform::Preferences::SetStore(nullptr);
    platform::Application::Reset();
}

}  // namespace
