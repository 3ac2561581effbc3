// One headless frame of the whole game scene in a run: every manager, the road, the menus.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
#include "platform/template.h"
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
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        engine.Frame(app::GameSession::kStep);
        const auto end = std::chrono::steady_clock::now();
        if (micros.size() < micros.capacity()) {
            micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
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
    platform::Time::Reset();
}
BENCHMARK(BM_GameFrame)->Iterations(3000);

}  // namespace
