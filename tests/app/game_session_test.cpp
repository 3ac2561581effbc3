/*
 * Drives the real game scene headless with scripted keys and touches, and checks the menus, the
 * clock, the camera and the report that result. GameScene resets the process-wide state, seeds the
 * random generator and loads the scene; a GameSession then steps the engine and counts frames
 * until the run ends or its time limit is reached. Tests call the engine directly when they need
 * frames after the session is over, and those frames stay out of its report. The managers are
 * reached through static instances, so each test, or each round of a loop, builds its own
 * GameScene and lets it go before the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "app/app_setup.h"
#include "app/game_app.h"
#include "app/game_session.h"
#include "app/replay.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "localization/localization_manager.h"
#include "menus/summary_menu.h"
#include "platform/application.h"
#include "platform/content_loader.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_assets.h"
#include "presentation/camera_script.h"
#include "road/segment_manager.h"
#include "traffic/player_controller.h"
#include "support/fault_view.h"

using app::ReplayEvent;
using game::MenuType;
using platform::KeyCode;

namespace {

// The real game scene, headless, fed by a replay.
class GameScene {
public:
    // The order matters: preferences are wiped and the generator is seeded before the scene file
    // is loaded, so whatever the scene reads or draws while loading depends on the seed alone and
    // not on an earlier test. An empty event list gives a run with no player input.
    explicit GameScene(std::vector<ReplayEvent> events = {}, uint64_t seed = app::kReplaySeed)
        : input(std::move(events), nullptr) {
        app::RegisterComponentTypes();
        platform::Preferences::DeleteAll();  // every run starts from a fresh save
        platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
        platform::Application::Reset();
        platform::Random::SetGenerator(nullptr);
        platform::Random::Default().Seed(seed);
        engine = std::make_unique<platform::Engine>(scene, input);
        platform::Time::Reset();
        platform::LoadSceneFile(scene, "scenes/game");
    }
    // The engine goes first, while the scene and the input it was built on still exist, and the
    // clock is reset once no engine is left to step it.
    ~GameScene() {
        engine.reset();
        platform::Time::Reset();
    }

    game::MenuManager& menus() { return *game::MenuManager::Instance.Get(); }

    platform::Scene scene;
    app::ReplayInput input;
    std::unique_ptr<platform::Engine> engine;
};

ReplayEvent Key(int32_t frame, KeyCode key, bool down) {
    return {.frame = frame, .kind = ReplayEvent::Kind::Key, .key = key, .down = down};
}

TEST(GameScene, StartsOnTheMainScreenWithEveryManagerInPlace) {
    GameScene game;
    EXPECT_EQ(game.menus().menuQueue, std::vector<MenuType>{MenuType::MainMenu});
    // Walks the enumeration by number, so a menu type added below kMenuTypeCount is covered
    // without touching this test. The assertion stops at the first gap and prints that menu's
    // name.
    for (int32_t i = 0; i < game::kMenuTypeCount; ++i) {
        ASSERT_NE(game.menus().GetMenu(static_cast<MenuType>(i)), nullptr)
            << game::kMenuTypeNames[static_cast<size_t>(i)];
    }
    EXPECT_NE(game::GameState::Instance.Get(), nullptr);
    EXPECT_NE(game::SegmentManager::Instance.Get(), nullptr);
    EXPECT_EQ(game.menus().UnlockedStars->text(), "0/30");
    // The sleep setting is only checked after one frame has run.
    game.engine->Frame(app::GameSession::kStep);
    EXPECT_EQ(platform::Application::sleepTimeout(), platform::Application::NeverSleep);
}

TEST(GameScene, AReplayStartsARunAtFrameZeroAndEscapeThenPausesIt) {
    GameScene game({Key(240, KeyCode::Escape, true), Key(241, KeyCode::Escape, false)});
    app::GameSession run(*game.engine, 10.0f);
    // A single frame is enough to leave the main menu: the run is already playing when the first
    // call returns.
    run.Frame();
    EXPECT_TRUE(game::GameState::IsPlaying());
    EXPECT_EQ(game.menus().LastInQueue(), MenuType::InGameUI);
    EXPECT_FALSE(game::SegmentManager::Instance->segments().empty());
    // Frames count from 0, so when frames() reads 240 the frames 0 to 239 are done and the Escape
    // of frame 240 has not yet been delivered. The checks below therefore see the unpaused game,
    // and the next Frame() call is the one that pauses it.
    while (run.frames() < 240 && run.Frame()) {
    }
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_FALSE(app::GameSession::Stalled());
    run.Frame();
    EXPECT_EQ(game.menus().LastInQueue(), MenuType::PauseMenu);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_TRUE(app::GameSession::Stalled());
    game.menus().Resume();
    EXPECT_FALSE(app::GameSession::Stalled());  // the countdown will start the clock
}

TEST(GameScene, AFaultEndsTheSessionAndNamesItself) {
    GameScene game;
    app::GameSession run(*game.engine, 10.0f);
    for (int32_t i = 0; i < 200; ++i) {
        run.Frame();
    }
    // The fault is put in by hand after 200 frames, so the test does not depend on what the road
    // holds. The next Frame() still counts, which makes 201, and returns false.
    game::GameState::Instance->EndGame(game::DangerType::OvertakingOnDoubleContinous);
    EXPECT_FALSE(run.Frame());
    // These frames go through the engine and not the session, which is why the report below still
    // says 201.
    support::LookAtTheFault([&] { game.engine->Frame(app::GameSession::kStep); });
    EXPECT_EQ(game.menus().LastInQueue(), MenuType::SummaryMenu);
    const std::string lines = run.Report().Lines();
    // The newline in the searched text makes the whole value match: "frames: 201" alone would also
    // be found in "frames: 2010".
    EXPECT_NE(lines.find("fault: OvertakingOnDoubleContinous\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("frames: 201\n"), std::string::npos) << lines;

    auto* summary = static_cast<game::SummaryMenu*>(game.menus().GetMenu(MenuType::SummaryMenu));
    summary->ShowMainMenu();
    EXPECT_TRUE(game::SegmentManager::Instance->segments().empty());
    EXPECT_EQ(game.menus().LastInQueue(), MenuType::MainMenu);
}

TEST(GameScene, TheSameReplayGivesTheSameReport) {
    // W is held for 60 frames, D is tapped for one, and the touch ends ten frames later and 500
    // units to the left of where it began, so keys and touches both take part in the comparison.
    const std::vector<ReplayEvent> events = {Key(200, KeyCode::W, true),
                                             Key(260, KeyCode::W, false),
                                             Key(300, KeyCode::D, true),
                                             Key(301, KeyCode::D, false),
                                             {.frame = 320,
                                              .kind = ReplayEvent::Kind::Touch,
                                              .touch = 0,
                                              .phase = ReplayEvent::Phase::Began,
                                              .position = {1200.0f, 500.0f}},
                                             {.frame = 330,
                                              .kind = ReplayEvent::Kind::Touch,
                                              .touch = 0,
                                              .phase = ReplayEvent::Phase::Ended,
                                              .position = {700.0f, 520.0f}}};
    std::string reports[2];
    for (std::string& report : reports) {
        // A new scene for each round: the second report can only match if nothing left over from
        // the first run reaches it.
        GameScene game(events);
        app::GameSession run(*game.engine, 8.0f);
        while (run.Frame()) {
        }
        report = run.Report().Lines();
    }
    EXPECT_EQ(reports[0], reports[1]);
    // Two empty reports would also be equal, so this makes sure that the compared text carries the
    // state hash.
    EXPECT_NE(reports[0].find("state_hash: "), std::string::npos) << reports[0];
}

// The chase camera: behind and above the player's car of the current run, and on the new car
// at once when a restart replaces it.
TEST(GameScene, TheCameraChasesThePlayersCarAndJumpsToTheNextRunsCar) {
    GameScene game;
    app::GameSession run(*game.engine, 30.0f);
    // Fetched once and used again after the restart, while the car is looked up anew on each check
    // because a restart replaces it.
    game::CameraScript& camera = *game::CameraScript::Instance.Get();
    auto expectBehindTheCar = [&](const char* when) {
        const game::PlayerController* car = game::PlayerController::Instance.Get();
        ASSERT_NE(car, nullptr) << when;
        // Camera minus car, with the road running towards positive z: a gap.z of -10 is ten units
        // behind the car and passes, while -3 is too close and -20 has been left behind.
        const glm::vec3 gap = camera.transform().position() - car->transform().position();
        EXPECT_GT(gap.y, 2.0f) << when;
        EXPECT_LT(gap.z, -5.0f) << when;
        EXPECT_GT(gap.z, -15.0f) << when;
        EXPECT_LT(std::abs(gap.x), 4.0f) << when;
    };
    for (int32_t i = 0; i < 500 && run.Frame(); ++i) {
    }
    // The car must have travelled first, or the camera's starting place could pass for a chase.
    ASSERT_GT(game::GameState::Instance->distance, 30.0f);
    expectBehindTheCar("driving");

    game::GameState::Instance->EndGame(game::DangerType::CollisionWithCar);
    game.engine->Frame(app::GameSession::kStep);
    auto* summary = static_cast<game::SummaryMenu*>(game.menus().GetMenu(MenuType::SummaryMenu));
    summary->Restart();
    // One frame only: a camera that glided over to the new car would still be far from it here.
    game.engine->Frame(app::GameSession::kStep);
    expectBehindTheCar("after the restart");
}

// The table holds several messages for some faults and answers one of them at random.
std::set<std::string> TextsOf(game::LocalizedString id) {
    // With 64 draws a message is hardly ever missed: if there were four equally likely ones, a
    // given one would stay out with a chance of 0.75 to the power 64, about one in a hundred
    // million.
    std::set<std::string> texts;
    for (int32_t i = 0; i < 64; ++i) {
        texts.insert(game::LocalizationManager::Instance->GetString(id));
    }
    return texts;
}

// A whole run as a player has it: drive, stop at the first crossing's stop line, drive on
// and run into the back of a truck waiting at the next crossing; the summary says so, and
// Restart begins a new run on a new road. Twice, with the same lines each time.
TEST(GameScene, DriveCrashIntoATrafficCarReadTheSummaryAndRestart) {
    // These frame numbers fit the road of seed 3 used below. Another seed, or a change in how the
    // car drives, moves the crossing and the braking has to be timed again.
    const std::vector<ReplayEvent> events = {Key(1540, KeyCode::S, true),
                                             Key(1740, KeyCode::S, false)};
    std::string reports[2];
    for (std::string& report : reports) {
        GameScene game(events, 3);
        app::GameSession run(*game.engine, 60.0f);
        while (run.Frame()) {
        }
        // Taken before the summary and the restart, so it describes the first run alone.
        report = run.Report().Lines();
        EXPECT_NE(report.find("fault: CollisionWithCar\n"), std::string::npos) << report;
        EXPECT_GT(game::GameState::Instance->distance, 360.0f);  // past the first crossing

        support::LookAtTheFault([&] { game.engine->Frame(app::GameSession::kStep); });
        ASSERT_EQ(game.menus().LastInQueue(), MenuType::SummaryMenu);
        auto* summary =
            static_cast<game::SummaryMenu*>(game.menus().GetMenu(MenuType::SummaryMenu));
        EXPECT_EQ(
            TextsOf(game::LocalizedString::GAME_OVER_CRASH).count(summary->messageText->text()), 1u)
            << summary->messageText->text();

        summary->Restart();
        EXPECT_EQ(game.menus().LastInQueue(), MenuType::InGameUI);
        EXPECT_TRUE(game::GameState::IsPlaying());
        EXPECT_EQ(game::GameState::Instance->distance, 0.0f);
        // The session has ended, so the new run is stepped through the engine.
        for (int32_t i = 0; i < 400; ++i) {
            game.engine->Frame(app::GameSession::kStep);
        }
        EXPECT_TRUE(game::GameState::IsPlaying());
        EXPECT_GT(game::GameState::Instance->distance, 20.0f);  // the new run drives
    }
    EXPECT_EQ(reports[0], reports[1]);
}

// On this road the first crossing closes as the player comes: a train passes while the
// barriers are down. Driving on hits the barrier and the summary says so; braking to the stop
// line and waiting is safe, and the run goes on over the tracks once the barriers are up.
TEST(GameScene, ACrossingClosingAheadIsSafeToWaitAtAndEndsTheRunOfWhoeverDrivesOn) {
    {
        // Both halves use seed 30 and so meet the same crossing; only the braking differs.
        GameScene game({}, 30);
        app::GameSession run(*game.engine, 60.0f);
        while (run.Frame()) {
        }
        EXPECT_NE(run.Report().Lines().find("fault: HittingRailBlockade\n"), std::string::npos);
        support::LookAtTheFault([&] { game.engine->Frame(app::GameSession::kStep); });
        auto* summary =
            static_cast<game::SummaryMenu*>(game.menus().GetMenu(MenuType::SummaryMenu));
        EXPECT_EQ(TextsOf(game::LocalizedString::GAME_OVER_CROSSING_CRASH)
                      .count(summary->messageText->text()),
                  1u)
            << summary->messageText->text();
    }
    {
        GameScene game({Key(895, KeyCode::S, true), Key(2300, KeyCode::S, false)}, 30);
        app::GameSession run(*game.engine, 60.0f);
        // Stops 500 frames after S is released, which leaves time to cross the tracks. The loop
        // also ends if the run does, and the check on over() tells the two apart.
        while (run.frames() < 2800 && run.Frame()) {
        }
        EXPECT_FALSE(run.over()) << run.Report().Lines();
        EXPECT_GT(game::GameState::Instance->distance, 230.0f);  // over the tracks
    }
}

TEST(GameScene, AMissingReplayFileIsNamed) {
    try {
        app::LoadReplayFile("/nonexistent/run.json");
        // Reached only if the load returns without throwing.
        FAIL() << "accepted";
    } catch (const platform::ContentError& error) {
        EXPECT_STREQ(
            error.what(),
            "/nonexistent/run.json: cannot read the replay file: No such file or directory");
    }
}

}  // namespace
