// One headless frame of the whole game scene in a run: every manager, the road, traffic and
// the player's car, the menus. allocating_frames is the share of frames that allocate at all:
// the road comes from the pool warmed at load, so those that build a traffic car's body, a
// train or a star's pop-up (roadwise_alloc_check --trace shows where).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "allocation_counter.h"

#include "app/app_setup.h"
#include "app/game_app.h"
#include "app/game_session.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"

namespace {

constexpr int32_t kCountdownFrames = 200;  // the countdown is over and the clock runs

void BM_GameFrame(benchmark::State& state) {
    app::RegisterComponentTypes();
    platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
    platform::Application::Reset();
    platform::Random::Default().Seed(app::kReplaySeed);
    platform::Scene scene;
    platform::ScriptedInput input;
    input.SetScreenSize(0, 1920, 1080);
    platform::Engine engine(scene, input);
    platform::Time::Reset();
    platform::LoadSceneFile(scene, "scenes/game");
    game::MenuManager::Instance->Play();
    for (int32_t i = 0; i < kCountdownFrames; ++i) {
        engine.Frame(app::GameSession::kStep);
    }

    std::vector<double> micros;
    micros.reserve(1 << 20);
    uint64_t allocations = 0;
    int64_t allocatingFrames = 0;
    int64_t restarts = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        const auto begin = std::chrono::steady_clock::now();
        engine.Frame(app::GameSession::kStep);
        const auto end = std::chrono::steady_clock::now();
        const uint64_t made = bench::AllocationCount() - before;
        allocations += made;
        allocatingFrames += made > 0 ? 1 : 0;
        if (micros.size() < micros.capacity()) {
            micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        }
        // With no input the car drives on until its first fault; a new run and its countdown
        // keep every measured frame a frame of play, with traffic and the player's car.
        if (!game::GameState::IsPlaying()) {
            state.PauseTiming();
            game::MenuManager::Instance->Play();
            for (int32_t i = 0; i < kCountdownFrames; ++i) {
                engine.Frame(app::GameSession::kStep);
            }
            ++restarts;
            state.ResumeTiming();
        }
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames) / frames;
    state.counters["restarts"] = static_cast<double>(restarts);
    platform::Time::Reset();
}
BENCHMARK(BM_GameFrame)->Iterations(3000);

}  // namespace
