// How exactly Watch again plays a run again, measured over many reckless runs of the real game
// scene, headless at 60 Hz: each run is driven to its fault, Watch again is pressed on its
// summary, and the run played again must meet the fault on the same frame with the same state
// hash, the same road laid, the same distance and time.
//
//   roadwise_watch_again_sweep [--seeds N] [--seconds T] [--verbose]
//
// For every landscape and every fault the reckless driver seeks, seeds 1..N (default 3), each
// run at most T seconds (default 240). Runs that end without the fault sought are not counted.
// Prints one line per run with --verbose, then key: value totals; exits 1 if any run counted
// was not played again exactly; such a run prints the obstacles whose figures differ.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/app_setup.h"
#include "app/autoplay.h"
#include "app/game_session.h"
#include "app/replay.h"
#include "autopilot/autopilot.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "game_flow/watch_again.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"
#include "road/main_segment.h"
#include "road/segment_manager.h"
#include "road/theme.h"
#include "seeded_start.h"
#include "sweep_options.h"
#include "traffic/interactive_obstacle.h"
#include "traffic/obstacle_manager.h"

namespace {

// The switch is --verbose: every run watched is described, not only those that differ.
using Options = bench_tools::SweepOptions;

std::optional<Options> Parse(int argc, char** argv) {
    return bench_tools::ParseSweepOptions(argc, argv, {.seeds = 3, .seconds = 240.0f}, "--verbose");
}

std::string RoadLaid() {
    std::string laid;
    const game::SegmentManager* road = game::SegmentManager::Instance.Get();
    for (int32_t i = 0; road != nullptr && road->GetSegment(i) != nullptr; ++i) {
        laid += road->GetSegment(i)->name + " ";
    }
    return laid;
}

// The figures the state hash is made of, one line for the run and one per obstacle, so that a
// run played again otherwise can say what differs.
std::vector<std::string> Snapshot() {
    std::vector<std::string> lines;
    const game::GameState* state = game::GameState::Instance.Get();
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "state d=%.6f s=%.6f t=%.6f", state->distance,
                  state->score, state->time);
    lines.push_back(buffer);
    for (const auto& entry : game::ObstacleManager::Instance.Get()->obstacles) {
        const game::InteractiveObstacle* o = entry.Get();
        if (o == nullptr) {
            continue;
        }
        const glm::vec3 p = o->transform().position();
        std::snprintf(buffer, sizeof buffer,
                      "%s p=%.4f,%.4f,%.4f v=%.5f seg=%d sec=%d cov=%.4f path=%d turn=%.4f",
                      o->gameObject().name().c_str(), p.x, p.y, p.z, o->speed, o->segmentNumber,
                      o->sectionNumber, o->sectionCovered, o->pathNumber, o->turningTimer);
        lines.push_back(buffer);
    }
    return lines;
}

template <class Done>
bool StepUntil(platform::Engine& engine, Done done, int32_t most) {
    for (int32_t i = 0; i < most && !done(); ++i) {
        engine.Frame(app::GameSession::kStep);
    }
    return done();
}

enum class Outcome { NotReached, Exact, Differs };

struct Played {
    Outcome outcome = Outcome::NotReached;
    std::string why;
};

Played PlayAndWatch(uint64_t seed, game::Theme theme, game::DangerType fault, float seconds) {
    bench_tools::PrepareSeededGame(seed);
    platform::MemoryPreferences store;
    platform::Preferences::SetStore(&store);
    platform::Scene scene;
    game::AutopilotInput input;
    platform::Engine engine(scene, input);
    platform::Time::Reset();
    platform::Scene::SetCurrent(&scene);
    platform::LoadSceneFile(scene, "scenes/game");
    app::AddAutopilot(scene, game::AutopilotMode::Reckless, fault, theme);

    Played played;
    const app::RunReport run = app::RunAutoplayed(engine, seconds).report;
    const game::GameState* state = game::GameState::Instance.Get();
    if (run.fault == fault && state != nullptr && state->recording.complete()) {
        const std::string road = RoadLaid();
        const std::vector<std::string> before = Snapshot();
        const auto& menus = *game::MenuManager::Instance.Get();
        game::WatchAgain& watch = game::WatchAgain::Instance();
        if (!StepUntil(
                engine, [&] { return menus.LastInQueue() == game::MenuType::SummaryMenu; }, 600) ||
            app::PressShownButton("WatchAgain") != 1) {
            played = {Outcome::Differs, "no Watch again on the summary"};
        } else if (!StepUntil(
                       engine,
                       [&] {
                           return watch.phase() == game::WatchAgain::Phase::LookingAtFault ||
                                  !watch.active();
                       },
                       60 * 60)) {
            played = {Outcome::Differs, "the watched run never ended"};
        } else if (watch.phase() != game::WatchAgain::Phase::LookingAtFault) {
            played = {Outcome::Differs, "the watched run ran out without its fault"};
        } else if (watch.faultFrame() != run.frames - 1) {
            played = {Outcome::Differs, "fault on frame " + std::to_string(watch.faultFrame()) +
                                            ", not " + std::to_string(run.frames - 1)};
        } else if (state->lastDangerType != fault) {
            played = {Outcome::Differs, "another fault met"};
        } else if (RoadLaid() != road) {
            played = {Outcome::Differs, "another road laid"};
        } else if (app::GameSession::StateHash() != run.stateHash) {
            played = {Outcome::Differs, "another state hash"};
            const std::vector<std::string> after = Snapshot();
            for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
                const std::string a = i < before.size() ? before[i] : "-";
                const std::string b = i < after.size() ? after[i] : "-";
                if (a != b) {
                    std::printf("  run:   %s\n  again: %s\n", a.c_str(), b.c_str());
                }
            }
        } else if (state->distance != run.distance || state->time != run.time) {
            played = {Outcome::Differs, "another distance or time"};
        } else {
            played = {Outcome::Exact, ""};
        }
        watch.Stop();
    }
    platform::Scene::SetCurrent(nullptr);
    platform::Preferences::SetStore(nullptr);
    return played;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::fputs("usage: roadwise_watch_again_sweep [--seeds N] [--seconds T] [--verbose]\n",
                   stderr);
        return 2;
    }
    int counted = 0;
    int exact = 0;
    int notReached = 0;
    for (int32_t t = 0; t < game::kThemeCount; ++t) {
        const auto theme = static_cast<game::Theme>(t);
        int themeCounted = 0;
        int themeExact = 0;
        for (const game::DangerType fault : game::Autopilot::kFaults) {
            const std::string_view name = game::kDangerTypeNames[static_cast<size_t>(fault)];
            for (int seed = 1; seed <= options->seeds; ++seed) {
                const Played played =
                    PlayAndWatch(static_cast<uint64_t>(seed), theme, fault, options->seconds);
                if (played.outcome == Outcome::NotReached) {
                    ++notReached;
                    continue;
                }
                ++counted;
                ++themeCounted;
                const bool same = played.outcome == Outcome::Exact;
                exact += same ? 1 : 0;
                themeExact += same ? 1 : 0;
                if (options->flag || !same) {
                    std::printf("run: %s %.*s seed %d %s%s\n",
                                game::kThemeNames[static_cast<size_t>(t)].data(),
                                static_cast<int>(name.size()), name.data(), seed,
                                same ? "exact" : "DIFFERS: ", played.why.c_str());
                }
            }
        }
        std::printf("exact_%s: %d/%d\n", game::kThemeNames[static_cast<size_t>(t)].data(),
                    themeExact, themeCounted);
    }
    std::printf("runs_without_the_fault_sought: %d\n", notReached);
    std::printf("runs_watched: %d\nruns_exact: %d\n", counted, exact);
    return counted > 0 && exact == counted ? 0 : 1;
}
