// How level crossings meet the player, measured over many autopiloted runs of the real game
// scene, headless at 60 Hz.
//
//   roadwise_crossing_sweep [--seeds N] [--seconds T]      lawful runs in every landscape
//   roadwise_crossing_sweep --reckless [--seconds T]       which seeds provoke which fault
//
// Lawful: for every crossing that starts to close while the player's car is still before it,
// how far away the car was (straight-line metres), and for every stop at a closed crossing, how
// long the car stood. Reckless: for each fault, the eight seeds that choose it, and which of
// them end with that fault. Prints key: value lines.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/app_setup.h"
#include "app/autoplay.h"
#include "app/game_session.h"
#include "autopilot/autopilot.h"
#include "hazards/rail_crossing.h"
#include "hazards/rail_crossing_controller.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"
#include "road/theme.h"
#include "seeded_start.h"
#include "sweep_options.h"
#include "traffic/car_controller.h"
#include "traffic/obstacle_manager.h"
#include "traffic/player_controller.h"
#include "traffic/traffic_rules.h"

namespace {

// The switch is --reckless: which seeds provoke each fault, instead of how crossings meet a
// lawful driver.
using Options = bench_tools::SweepOptions;

std::optional<Options> Parse(int argc, char** argv) {
    return bench_tools::ParseSweepOptions(argc, argv, {.seeds = 10, .seconds = 300.0f},
                                          "--reckless");
}

struct Figures {
    std::vector<float> closingDistances;  // metres from the car when the lights started
    std::vector<float> waits;             // seconds stood before a shut crossing
};

// Follows the barriers on the player's side of the road.
class CrossingWatch {
public:
    explicit CrossingWatch(Figures& figures) : figures_(figures) {}

    void Frame() {
        const game::ObstacleManager* registry = game::ObstacleManager::Instance.Get();
        const game::PlayerController* car = game::PlayerController::Instance.Get();
        if (registry == nullptr || car == nullptr) {
            return;
        }
        const glm::vec3 forward = car->transform().forward();
        const glm::vec3 front =
            car->transform().position() + forward * game::CarController::kFrontReach;
        for (const auto& entry : registry->trafficControls) {
            const auto* barrier = dynamic_cast<const game::RailCrossing*>(entry.Get());
            if (barrier == nullptr || !barrier->rideForward) {
                continue;
            }
            const game::RailCrossingController* controller = barrier->controller.Get();
            if (controller == nullptr) {
                continue;
            }
            const glm::vec3 offset = barrier->transform().position() - front;
            const float along = glm::dot(offset, forward);
            State& state = states_[controller];
            const bool shut = game::TrafficRules::CrossingShutsLane(*barrier);
            if (controller->blockade && !state.closed && along > 0.0f) {
                figures_.closingDistances.push_back(glm::length(offset));
            }
            state.closed = controller->blockade;
            // A wait runs from the first standstill before the shut crossing (at its line or in
            // the queue before it) until its lights go out.
            if (shut && along > 0.0f && along < 60.0f && car->speed < 0.1f &&
                state.standingSince < 0.0f) {
                state.standingSince = platform::Time::time();
            } else if (state.standingSince >= 0.0f && (!shut || along <= 0.0f)) {
                if (!shut) {
                    figures_.waits.push_back(platform::Time::time() - state.standingSince);
                }
                state.standingSince = -1.0f;
            }
        }
    }

private:
    struct State {
        bool closed = false;
        float standingSince = -1.0f;
    };
    Figures& figures_;
    std::map<const game::RailCrossingController*, State> states_;
};

struct Run {
    platform::Scene scene;
    game::AutopilotInput input;
    platform::Engine engine{scene, input};

    Run(game::AutopilotMode mode, uint64_t seed, std::optional<game::Theme> theme) {
        platform::Scene::SetCurrent(&scene);
        platform::LoadSceneFile(scene, "scenes/game");
        app::AddAutopilot(scene, mode, game::Autopilot::FaultForSeed(seed), theme);
    }
    ~Run() { platform::Scene::SetCurrent(nullptr); }
};

float Quantile(std::vector<float> values, float q) {
    if (values.empty()) {
        return 0.0f;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(q * static_cast<float>(values.size() - 1) + 0.5f);
    return values[index];
}

void PrintShare(const char* key, const std::vector<float>& values, float low, float high) {
    const auto inside =
        std::count_if(values.begin(), values.end(), [&](float v) { return v >= low && v <= high; });
    std::printf("%s: %.1f\n", key,
                values.empty()
                    ? 0.0
                    : 100.0 * static_cast<double>(inside) / static_cast<double>(values.size()));
}

void PrintBuckets(const char* key, const std::vector<float>& values,
                  const std::vector<float>& edges) {
    std::printf("%s:", key);
    for (size_t i = 0; i <= edges.size(); ++i) {
        const float low = i == 0 ? -1e9f : edges[i - 1];
        const float high = i == edges.size() ? 1e9f : edges[i];
        const auto count = std::count_if(values.begin(), values.end(),
                                         [&](float v) { return v >= low && v < high; });
        std::printf(" %s%g=%ld", i == 0 ? "<" : ">=", i == 0 ? edges[0] : low,
                    static_cast<long>(count));
    }
    std::printf("\n");
}

int Lawful(const Options& options) {
    Figures figures;
    for (size_t theme = 0; theme < static_cast<size_t>(game::kThemeCount); ++theme) {
        for (int seed = 1; seed <= options.seeds; ++seed) {
            bench_tools::PrepareSeededGame(static_cast<uint64_t>(seed));
            Run run(game::AutopilotMode::Lawful, static_cast<uint64_t>(seed),
                    static_cast<game::Theme>(theme));
            app::GameSession session(run.engine, options.seconds);
            CrossingWatch watch(figures);
            while (session.Frame()) {
                watch.Frame();
            }
        }
    }
    const auto& d = figures.closingDistances;
    std::printf("runs: %d\n", options.seeds * game::kThemeCount);
    std::printf("closings_ahead: %zu\n", d.size());
    PrintShare("closing_80_250m_percent", d, 80.0f, 250.0f);
    std::printf("closing_m_p10: %.1f\nclosing_m_median: %.1f\nclosing_m_p90: %.1f\n",
                Quantile(d, 0.1f), Quantile(d, 0.5f), Quantile(d, 0.9f));
    PrintBuckets("closing_m_buckets", d, {80.0f, 150.0f, 250.0f, 350.0f});
    const auto& w = figures.waits;
    std::printf("waits: %zu\n", w.size());
    PrintShare("wait_5_25s_percent", w, 5.0f, 25.0f);
    std::printf("wait_s_min: %.1f\nwait_s_median: %.1f\nwait_s_max: %.1f\n", Quantile(w, 0.0f),
                Quantile(w, 0.5f), Quantile(w, 1.0f));
    PrintBuckets("wait_s_buckets", w, {5.0f, 10.0f, 15.0f, 20.0f, 25.0f});
    return 0;
}

int Reckless(const Options& options) {
    int missing = 0;
    for (size_t f = 0; f < game::Autopilot::kFaults.size(); ++f) {
        const game::DangerType fault = game::Autopilot::kFaults[f];
        const std::string_view name = game::kDangerTypeNames[static_cast<size_t>(fault)];
        std::string seeds;
        int hits = 0;
        for (uint64_t k = 0; k < 8; ++k) {
            const uint64_t seed = f + k * game::Autopilot::kFaults.size();
            bench_tools::PrepareSeededGame(seed);
            Run run(game::AutopilotMode::Reckless, seed, std::nullopt);
            app::GameSession session(run.engine, options.seconds);
            while (session.Frame()) {
            }
            const app::RunReport report = session.Report();
            if (report.fault == fault) {
                ++hits;
                seeds += (seeds.empty() ? "" : ",") + std::to_string(seed) + "@" +
                         std::to_string(static_cast<int>(report.time)) + "s";
            }
        }
        missing += hits == 0 ? 1 : 0;
        std::printf("fault_%.*s: %d/8 %s\n", static_cast<int>(name.size()), name.data(), hits,
                    seeds.empty() ? "-" : seeds.c_str());
    }
    std::printf("faults_never_provoked: %d\n", missing);
    return missing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::fputs("usage: roadwise_crossing_sweep [--seeds N] [--seconds T] [--reckless]\n",
                   stderr);
        return 2;
    }
    return options->flag ? Reckless(*options) : Lawful(*options);
}
