// The whole game headless, as a player meets it: a run starting in each landscape with its
// traffic, measured once the countdown is over and the road has filled; the time from loading
// the game scene to the end of its first frame; and the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "allocation_counter.h"

#include "app/app_setup.h"
#include "app/game_app.h"
#include "app/game_session.h"
#include "game_flow/menu_manager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"
#include "road/segment_catalogue.h"
#include "road/segment_manager.h"
#include "road/theme.h"
#include "traffic/obstacle_manager.h"
#include "tools/seeded_start.h"

namespace {

// Long enough for the countdown and for the first stretch of road to be driven past (the pool
// is warm from the load on).
constexpr int32_t kWarmFrames = 1200;

double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0.0;
}

void Prepare() {
    bench_tools::PrepareSeededGame(app::kReplaySeed);
}

const game::MainSegment* FirstOfTheme(game::Theme theme) {
    for (const game::MainSegment* segment :
         game::SegmentCatalogue::Load("catalogue/catalogue").segments()) {
        if (segment->theme == theme) {
            return segment;
        }
    }
    return nullptr;
}

// No input: the player's car keeps its lane at its cruising speed, the longest a run lasts
// without a fault, so the traffic around it is what the frame costs.
void BM_RunFrameByLandscape(benchmark::State& state) {
    Prepare();
    const auto theme = static_cast<game::Theme>(state.range(0));
    platform::Scene scene;
    platform::ScriptedInput input;
    input.SetScreenSize(0, 1920, 1080);
    platform::Engine engine(scene, input);
    platform::LoadSceneFile(scene, "scenes/game");
    if (const game::MainSegment* start = FirstOfTheme(theme)) {
        game::SegmentManager::Instance->startingSegment = start;
    }
    game::MenuManager::Instance->Play();
    for (int32_t i = 0; i < kWarmFrames; ++i) {
        engine.Frame(app::GameSession::kStep);
    }
    std::vector<double> micros;
    micros.reserve(1 << 16);
    size_t obstacles = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        engine.Frame(app::GameSession::kStep);
        const auto end = std::chrono::steady_clock::now();
        if (micros.size() < micros.capacity()) {
            micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        }
        if (const game::ObstacleManager* registry = game::ObstacleManager::Instance.Get()) {
            obstacles = std::max(obstacles, registry->obstacles.size());
        }
    }
    const uint64_t allocations = bench::AllocationCount() - before;
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["road_objects_max"] = static_cast<double>(obstacles);
    state.counters["scene_objects"] = static_cast<double>(scene.objectCount());
    state.SetLabel(std::string(game::kThemeNames[static_cast<size_t>(theme)]));
    platform::Time::Reset();
}
BENCHMARK(BM_RunFrameByLandscape)->DenseRange(0, game::kThemeCount - 1)->Iterations(3000);

// Loading the game scene (templates cached after the first load, as after the splash) up to
// the end of the first frame of a run.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        platform::Time::Reset();
        platform::Scene scene;
        platform::ScriptedInput input;
        input.SetScreenSize(0, 1920, 1080);
        platform::Engine engine(scene, input);
        platform::LoadSceneFile(scene, "scenes/game");
        game::MenuManager::Instance->Play();
        engine.Frame(app::GameSession::kStep);
        benchmark::DoNotOptimize(scene.objectCount());
    }
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
