/*
 * Runs the real game scene headless and checks the self-driving run behind the main menu: it earns
 * and saves nothing, ignores the player's keys, gives way to a real run, starts again after an end
 * and is undisturbed by a loss of focus. A world object loads the scene over a counting store, a
 * recording sound backend and scripted input, and the tests then advance it frame by frame. These
 * are installed in process-wide slots, so one world must be gone before the next is made. Saving
 * is judged by comparing the store's write count with the count taken once loading was over.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/app_setup.h"
#include "app/game_session.h"
#include "audio/audio_fixture.h"
#include "audio/audio_manager.h"
#include "autopilot/attract_mode.h"
#include "game_flow/game_state.h"
#include "game_flow/menu.h"
#include "game_flow/menu_manager.h"
#include "menus/run_exit.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_assets.h"
#include "progression/account_data.h"
#include "road/segment_manager.h"
#include "traffic/player_controller.h"

using game::MenuType;
using platform::KeyCode;

namespace {

// Every write to the save, counted.
class CountingStore : public platform::MemoryPreferences {
public:
    // The count goes up before the value is passed on, whether or not it differs from the stored
    // one, so saving the same number again still shows as a write. Reads are not overridden and
    // stay uncounted.
    void SetInt(std::string_view key, int32_t value) override {
        ++writes;
        MemoryPreferences::SetInt(key, value);
    }
    void SetFloat(std::string_view key, float value) override {
        ++writes;
        MemoryPreferences::SetFloat(key, value);
    }
    void SetString(std::string_view key, std::string_view value) override {
        ++writes;
        MemoryPreferences::SetString(key, value);
    }
    void DeleteKey(std::string_view key) override {
        ++writes;
        MemoryPreferences::DeleteKey(key);
    }
    void DeleteAll() override {
        ++writes;
        MemoryPreferences::DeleteAll();
    }
    int32_t writes = 0;
};

// The real game scene, headless, on its starting screen with the drive behind it; the player's
// input is scripted.
class AttractWorld {
public:
    // The order matters: the component types are registered before the scene file is loaded, and
    // the store and the sound backend are in place by then too, so whatever the scene saves or
    // plays while loading already reaches the recording objects.
    AttractWorld() {
        app::RegisterComponentTypes();
        platform::Preferences::SetStore(&store);
        platform::AudioOutput::SetBackend(&sound);
        platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
        platform::Application::Reset();
        platform::Random::SetGenerator(nullptr);
        // A fixed seed makes the random draws repeat, so the distances and speeds tested below do
        // not change from one run to the next.
        platform::Random::Default().Seed(3);
        engine = std::make_unique<platform::Engine>(*scene, input);
        platform::Time::Reset();
        platform::LoadSceneFile(*scene, "scenes/game");
        attract = &game::AddAttractMode(*scene);
        // Taken last, so that writes made while the scene loads are not blamed on the drive.
        writesAtStart = store.writes;
    }
    // The engine is built over the scene and so goes first. The scene goes while the store and the
    // sound are still installed, and the global pointers are cleared before the members they point
    // to are destroyed.
    ~AttractWorld() {
        engine.reset();
        scene.reset();
        platform::Time::Reset();
        platform::AudioOutput::SetBackend(nullptr);
        platform::Preferences::SetStore(nullptr);
    }

    void Step(int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            // The step is the same for each frame, so the outcome does not depend on how fast the
            // machine runs.
            engine->Frame(app::GameSession::kStep);
        }
    }
    // Seconds of the game's frames, at the fixed step.
    void Run(float seconds) { Step(static_cast<int32_t>(seconds / app::GameSession::kStep)); }

    game::MenuManager& menus() { return *game::MenuManager::Instance.Get(); }
    game::GameState& state() { return *game::GameState::Instance.Get(); }
    // Ask for the car afresh after a change of run: Play puts another one in its place, so a
    // pointer kept from before must not be followed.
    game::PlayerController* car() { return game::PlayerController::Instance.Get(); }
    bool Shown(MenuType type) { return menus().GetMenu(type)->gameObject().activeSelf(); }
    // A voice the backend has no record of counts as zero sounds, so a test can ask about a source
    // that has not played yet.
    int32_t OneShots(const platform::Ref<platform::AudioSource>& source) {
        const auto found = sound.voices.find(source->voice());
        return found == sound.voices.end() ? 0 : found->second.oneShots;
    }
    int32_t GameOvers() { return OneShots(game::AudioManager::Instance->UIGameOver); }
    int32_t Countdowns() { return OneShots(game::AudioManager::Instance->UICountdown); }

    CountingStore store;
    audio_test::RecordingBackend sound;
    // Gone before the store and the sound it writes to.
    std::unique_ptr<platform::Scene> scene = std::make_unique<platform::Scene>();
    platform::ScriptedInput input;
    std::unique_ptr<platform::Engine> engine;
    game::AttractMode* attract = nullptr;
    int32_t writesAtStart = 0;
};

// The player leans on the brake and taps the lane keys while the menu is up: the menu's, not
// the car's.
void PressDrivingKeys(platform::ScriptedInput& input, int32_t from, int32_t to) {
    // Both brake keys stay down until the frame given as the end, while the lane taps start ten
    // frames in and come every 30 frames.
    input.KeyDown(from, KeyCode::S);
    input.KeyDown(from, KeyCode::DownArrow);
    for (int32_t frame = from + 10; frame < to; frame += 30) {
        input.KeyPress(frame, frame % 60 == 0 ? KeyCode::A : KeyCode::D);
    }
    input.KeyUp(to, KeyCode::S);
    input.KeyUp(to, KeyCode::DownArrow);
}

TEST(AttractMode, DrivesBehindTheStartingScreenEarningNothingAndDeafToThePlayersKeys) {
    AttractWorld world;
    // Input is scripted by frame number before the first frame runs, so the brake is already down
    // when the drive begins.
    PressDrivingKeys(world.input, 0, 1500);
    const int32_t stars = game::AccountData::Instance->sumOfStars;
    world.Run(25.0f);  // past the first distance and time stars of a real run

    ASSERT_TRUE(world.attract->driving());
    ASSERT_NE(world.car(), nullptr);
    // Comparing addresses shows that the car reads the attract mode's own key source. A null here
    // would mean the player's input, as the next test expects after Play.
    EXPECT_EQ(world.car()->drivingKeys, &world.attract->keys());
    EXPECT_GT(world.state().distance, 100.0f);
    EXPECT_GT(world.car()->speed, 1.0f) << "the player's brake held the car";
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_EQ(world.menus().menuQueue, std::vector<MenuType>{MenuType::MainMenu});
    EXPECT_TRUE(world.Shown(MenuType::MainMenu));
    EXPECT_FALSE(world.Shown(MenuType::InGameUI));
    EXPECT_FALSE(world.menus().StartCounter->gameObject().activeSelf());
    EXPECT_FALSE(world.menus().SpeedBoost->activeSelf());
    // The road shows through: the opaque background is down, the dimming overlay up.
    EXPECT_FALSE(world.menus().Background->gameObject().activeSelf());
    EXPECT_TRUE(world.menus().Overlay->activeSelf());

    // The stars in memory and the writes to the store are checked apart, since a star could be
    // counted without being saved, or the other way round.
    EXPECT_EQ(game::AccountData::Instance->sumOfStars, stars);
    EXPECT_EQ(world.store.writes, world.writesAtStart);
    EXPECT_EQ(world.Countdowns(), 0);
    EXPECT_EQ(world.GameOvers(), 0);
}

TEST(AttractMode, PlayStartsTheUsualRunFromAFreshRoadWithThePlayersCar) {
    AttractWorld world;
    world.Run(10.0f);
    // The drive must have covered some distance first, or the near-zero distance expected after
    // Play would prove nothing.
    ASSERT_GT(world.state().distance, 10.0f);
    // Kept for its address alone, to be compared with the new car's.
    const game::PlayerController* attractCar = world.car();

    world.menus().Play();
    EXPECT_FALSE(world.state().attract);
    EXPECT_TRUE(world.state().isPlaying);
    // Nothing of the drive carries over; the new car's placing may count its first step, as
    // Play from a still starting screen always has.
    EXPECT_LT(world.state().distance, 0.5f);
    EXPECT_LT(world.state().time, 0.05f);
    EXPECT_EQ(world.menus().LastInQueue(), MenuType::InGameUI);
    EXPECT_FALSE(world.menus().Background->gameObject().activeSelf());
    EXPECT_FALSE(world.menus().Overlay->activeSelf());
    ASSERT_NE(world.car(), nullptr);
    EXPECT_NE(world.car(), attractCar);
    EXPECT_EQ(world.car()->drivingKeys, nullptr);
    EXPECT_EQ(world.Countdowns(), 1);

    // The countdown holds the clock; then the run earns its first star, which is saved, and
    // the player's own brake stops the car.
    const float placed = world.state().distance;
    // The comparison is exact on purpose: at time scale 0, ten frames must add nothing at all to
    // the distance.
    world.Step(10);
    EXPECT_EQ(world.state().distance, placed);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    world.Run(15.0f);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_GT(world.state().distance, 50.0f);
    EXPECT_GT(world.store.writes, world.writesAtStart) << "the real run's stars are saved";
    // The key goes down at the current scripted frame and is not released, so the brake is held
    // for the whole four seconds.
    world.input.KeyDown(world.input.frame(), KeyCode::S);
    world.Run(4.0f);
    EXPECT_LT(world.car()->speed, 0.5f);
    // The player's run does not count as a drive, so the number stays at the one started behind
    // the menu.
    EXPECT_EQ(world.attract->drivesStarted(), 1);
}

TEST(AttractMode, AnEndedDriveStartsAgainQuietlyOnAFreshRoad) {
    AttractWorld world;
    world.Run(5.0f);
    // Ending the drive by a direct call needs no crash on the road, and the two frames after it
    // are too few for a restart.
    world.state().EndGame(game::DangerType::CollisionWithCar);
    world.Step(2);
    EXPECT_EQ(world.menus().LastInQueue(), MenuType::MainMenu);
    EXPECT_FALSE(world.Shown(MenuType::SummaryMenu));
    EXPECT_EQ(world.GameOvers(), 0);
    EXPECT_EQ(world.attract->drivesStarted(), 1);

    // The delay is read from the component, so the test follows a change to it. The extra 0.1 s
    // lets the second drive begin but leaves it little time to move, so a small distance shows
    // that the counter started over.
    world.Run(world.attract->restartDelay + 0.1f);
    EXPECT_EQ(world.attract->drivesStarted(), 2);
    EXPECT_TRUE(world.state().isPlaying);
    EXPECT_LT(world.state().distance, 5.0f);
    world.Run(3.0f);
    EXPECT_GT(world.car()->speed, 1.0f);
    EXPECT_EQ(world.store.writes, world.writesAtStart);
}

TEST(AttractMode, ComesBackWhenThePlayerLeavesARunButNotBehindItsPauseScreen) {
    AttractWorld world;
    world.Step(2);
    world.menus().Play();
    world.Run(5.0f);
    world.menus().ShowPauseMenu();
    // The queue is now main, in-game, pause, settings. A main menu at the bottom of the queue must
    // not be enough to start a drive.
    world.menus().ShowSettingsMenu();
    world.Run(2.0f);
    EXPECT_EQ(world.attract->drivesStarted(), 1);
    EXPECT_FALSE(world.state().attract);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);

    world.menus().Back();  // the pause screen again
    game::LeaveRun();
    world.Step(2);
    EXPECT_EQ(world.attract->drivesStarted(), 2);
    EXPECT_TRUE(world.state().attract);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    world.Run(3.0f);
    EXPECT_GT(world.state().distance, 5.0f);
    EXPECT_FALSE(world.Shown(MenuType::InGameUI));
}

TEST(AttractMode, FocusLossLeavesTheStartingScreenAsItIs) {
    AttractWorld world;
    // Focus is lost at frame 30 and is back at frame 32, both within the two seconds run below. A
    // pause caused by it would show as an extra screen in the queue or a stopped clock.
    world.input.SetFocus(30, false);
    world.input.SetFocus(32, true);
    world.Run(2.0f);
    EXPECT_EQ(world.menus().menuQueue, std::vector<MenuType>{MenuType::MainMenu});
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_TRUE(world.attract->driving());
}

}  // namespace
