#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_setup.h"
#include "app/game_session.h"
#include "app/game_world.h"
#include "app/kept_run.h"
#include "app/replay.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "game_flow/run_archive.h"
#include "options/player_options.h"
#include "platform/application.h"
#include "platform/content_loader.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"
#include "progression/account_data.h"
#include "traffic/autoplayed_game.h"

namespace {

using game::DangerType;

// A display's clock: steps that wander about 60 a second, and a hitch now and then.
float WindowStep(int32_t frame) {
    static constexpr std::array<float, 7> kSteps = {0.0166336f, 0.0166654f, 0.0167110f,
                                                    0.0166265f, 0.0333001f, 0.0166736f,
                                                    0.0167078f};
    return kSteps[static_cast<size_t>(frame) % kSteps.size()];
}

// Presses Play as a click in a window does: during a frame, after its clock has stepped.
class ClickOnPlay : public platform::Component {
protected:
    void OnFrame() override {
        if (!pressed_) {
            pressed_ = app::PressShownButton("Play") == 1;
        }
    }

private:
    bool pressed_ = false;
};

struct KeptRun {
    std::string text;
    int32_t frames = 0;
    uint64_t stateHash = 0;
    float distance = 0.0f;
    DangerType fault = DangerType::NoDanger;
};

// The reckless driver's run at a display's clock, kept as the window keeps it.
KeptRun PlayAndKeep(uint64_t seed, int32_t car, const game::PlayerOptions& options,
                    bool clicked) {
    // The road starts where a player's does: a kept run does not name its first piece.
    autopilot_test::AutoplayedGame game(game::AutopilotMode::Reckless, seed, std::nullopt);
    game::PlayerOptions::Current() = options;
    game::AccountData::Instance.Get()->selectedCar = car;
    const game::GameState& state = *game::GameState::Instance.Get();
    int32_t frames = 0;
    if (clicked) {
        // The frame after the click is the run's first.
        game.scene.CreateObject("Player's click").AddComponent<ClickOnPlay>();
        for (int32_t frame = 0; !state.isPlaying && frame < 5; ++frame) {
            game.engine->Frame(WindowStep(frames));
        }
        frames = 1;
    } else {
        game::MenuManager::Instance.Get()->Play();
    }
    while (state.isPlaying && frames < 240 * 60) {
        game.engine->Frame(WindowStep(frames));
        ++frames;
    }
    KeptRun kept;
    kept.frames = frames;
    kept.stateHash = app::GameSession::StateHash();
    kept.distance = state.distance;
    kept.fault = state.lastDangerType;
    kept.text = game::RunArchive::ReplayText(state.recording, "2027-01-01T10:00:00Z",
                                             state.distance, state.lastDangerType, 1920, 1080);
    game::PlayerOptions::Reset();
    return kept;
}

// The kept file played as --replay plays it, in a game with another seed and the options a
// new player has.
app::RunReport Replay(const std::string& text, uint64_t seed = app::kReplaySeed) {
    app::RegisterComponentTypes();
    platform::Preferences::DeleteAll();
    platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
    platform::Application::Reset();
    platform::Random::SetGenerator(nullptr);
    platform::Random::Default().Seed(seed);
    app::ReplayInput input(app::KeptRunEvents(app::ParseReplay(text, "kept.replay.json")), nullptr);
    platform::Scene scene;
    auto engine = std::make_unique<platform::Engine>(scene, input);
    platform::Time::Reset();
    platform::LoadSceneFile(scene, "scenes/game");
    const std::optional<app::KeptRunHeader> header =
        app::ParseKeptRunHeader(text, "kept.replay.json");
    EXPECT_TRUE(header.has_value());
    app::RunReport report;
    if (header) {
        app::KeptRunPlayback playback(*header, *engine);
        app::GameSession run(*engine, 240.0f);
        while (run.Frame()) {
        }
        report = run.Report();
    }
    engine.reset();
    platform::Time::Reset();
    game::PlayerOptions::Reset();
    return report;
}

struct KeptCase {
    const char* what;
    uint64_t seed;
    int32_t car;
    bool rebound;
    bool slowerTraffic;
    bool clicked = false;
};

class AKeptRun : public testing::TestWithParam<KeptCase> {};

// A kept run played again in another game meets its fault on the same frame in the same
// state: its road, its clock, its car, its keys and its traffic speed go with the file, and a
// run begun by a click is the run a replay begins.
TEST_P(AKeptRun, PlaysAgainAsItWasPlayed) {
    const KeptCase c = GetParam();
    game::PlayerOptions options;
    options.slowerTraffic = c.slowerTraffic;
    if (c.rebound) {
        // Every driving action on another key, the lane keys crossed over.
        options.keys = {platform::KeyCode::D, platform::KeyCode::A, platform::KeyCode::I,
                        platform::KeyCode::K, platform::KeyCode::P, platform::KeyCode::Space};
    }
    const KeptRun kept = PlayAndKeep(c.seed, c.car, options, c.clicked);
    ASSERT_NE(kept.fault, DangerType::NoDanger) << kept.text.substr(0, 400);
    const app::RunReport replayed = Replay(kept.text, c.seed + 100);
    EXPECT_EQ(replayed.fault, kept.fault);
    EXPECT_EQ(replayed.frames, kept.frames);
    EXPECT_EQ(replayed.distance, kept.distance);
    EXPECT_EQ(replayed.stateHash, kept.stateHash);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AKeptRun,
    testing::Values(KeptCase{"plain", 1, 0, false, false},
                    KeptCase{"another_car", 1, 3, false, false},
                    KeptCase{"keys_rebound", 3, 0, true, false},
                    KeptCase{"slower_traffic", 5, 1, false, true},
                    KeptCase{"everything_chosen", 5, 5, true, true},
                    KeptCase{"started_by_a_click", 1, 0, false, false, true},
                    KeptCase{"clicked_keys_rebound", 3, 0, true, false, true}),
    [](const testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.what); });

// A header begun but broken is an error naming the file and the line; a file without one is a
// plain replay.
TEST(KeptRunHeader, IsReadOrRefusedByLine) {
    EXPECT_FALSE(app::ParseKeptRunHeader("# date: x\n[]\n", "plain.json").has_value());
    const std::string good =
        "# date: 2027-01-01T10:00:00Z\n# random: 00000000000000ff\n# car: 2\n"
        "# slower_traffic: yes\n# single_switch: no\n# start_step: 0.0166\n"
        "# steps: 0*3 0.5 0.25*2\n[]\n";
    const std::optional<app::KeptRunHeader> header = app::ParseKeptRunHeader(good, "good.json");
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->random, 0xffu);
    EXPECT_EQ(header->car, 2);
    EXPECT_TRUE(header->slowerTraffic);
    EXPECT_FALSE(header->singleSwitch);
    EXPECT_EQ(header->steps, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.5f, 0.25f, 0.25f}));

    struct Broken {
        std::string from, to;
        int32_t line;
    };
    const Broken broken[] = {
        {"# random: 00000000000000ff", "# random: ff", 2},
        {"# car: 2", "# car: -1", 3},
        {"# slower_traffic: yes", "# slower_traffic: maybe", 4},
        {"# start_step: 0.0166", "# start_step: nan", 6},
        {"0.25*2", "0.25*0", 7},
        {"0*3", "0*99999999", 7},
        {"0.5 ", "5 ", 7},
        {"# car: 2\n", "", 2},  // a line missing: blamed on the header's first line
    };
    for (const Broken& b : broken) {
        std::string text = good;
        text.replace(text.find(b.from), b.from.size(), b.to);
        try {
            app::ParseKeptRunHeader(text, "bad.json");
            ADD_FAILURE() << "accepted " << b.to;
        } catch (const platform::ContentError& error) {
            EXPECT_EQ(error.line(), b.line) << b.to << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find("bad.json"), std::string::npos);
        }
    }
}

}  // namespace
