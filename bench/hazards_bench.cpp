// Level crossings in steady play: closed crossings from the authored content, with their trains
// moving, lights flashing and barriers counting the traffic before them every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "allocation_counter.h"

#include "app/app_setup.h"
#include "game_flow/game_state.h"
#include "hazards/rail_crossing_controller.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "traffic/car_controller.h"
#include "traffic/obstacle_manager.h"
#include "traffic/player_controller.h"

namespace {

// Times a frame of a small world in which the level crossings stay closed. The constructor builds
// the registry, game state, player, cars and crossings, then runs the world until the barriers
// have settled; the benchmark then only steps it and averages the allocations. The random
// generator, the clock and the player instance are process-wide, so only one such world may exist
// at a time.
class Crossings {
public:
    Crossings(int32_t crossings, int32_t cars) : random_(11) {
        app::RegisterComponentTypes();
        platform::Random::SetGenerator(&random_);
        platform::Time::Reset();
        engine_ = std::make_unique<platform::Engine>(scene, input_);
        auto& library = platform::TemplateLibrary::Instance();
        registry_ = &scene.CreateObject("Registry").AddComponent<game::ObstacleManager>();
        scene.CreateObject("GameState").AddComponent<game::GameState>().isPlaying = true;
        auto& player = scene.CreateObject("Player").AddComponent<game::PlayerController>();
        game::PlayerController::Instance = &player;
        // Room for the player and all the cars, so the list does not grow while it is filled.
        registry_->cars.reserve(static_cast<size_t>(cars) + 1);
        registry_->cars.emplace_back(player);
        for (int32_t i = 0; i < cars; ++i) {
            auto& car = scene.CreateObject("Car").AddComponent<game::CarController>();
            // Spreads the cars over two paths and segments 1 to 3. Car 4, for example, gets path
            // 0, segment 2 and 4.0 of its section covered.
            car.pathNumber = i % 2;
            car.segmentNumber = 1 + i % 3;
            car.sectionCovered = static_cast<float>(i);
            registry_->cars.emplace_back(car);
        }
        scene.Instantiate(library.Load("templates/hazards/train_registry"));
        for (int32_t i = 0; i < crossings; ++i) {
            platform::GameObject& crossing =
                scene.Instantiate(library.Load("templates/hazards/rail_crossing"));
            // Crossings stand 60 units apart along z, so the third is at 120.
            crossing.transform().SetPosition({0.0f, 0.0f, 60.0f * static_cast<float>(i)});
            auto* controller = crossing.GetComponentInChildren<game::RailCrossingController>();
            // Set before the blockade starts, so that it begins with the long duration.
            controller->durationOfBlockade = 1e6f;  // stays closed for the whole measurement
            controller->ToggleBlockade(true);
        }
        // 600 steps of 1/60 s are ten simulated seconds.
        engine_->RunFixed(600, 1.0f / 60.0f);  // past the barrier routines
    }
    ~Crossings() {
        // The engine goes first, while the scene, input and generator it ran with are still alive.
        // The global generator is then cleared because random_ dies with this object, and before
        // scene, which is declared first and so destroyed last.
        engine_.reset();
        platform::Random::SetGenerator(nullptr);
    }
    void Frame() { engine_->Frame(1.0f / 60.0f); }

    platform::Scene scene;

private:
    platform::SeededRandom random_;
    platform::ScriptedInput input_;
    std::unique_ptr<platform::Engine> engine_;
    game::ObstacleManager* registry_ = nullptr;
};

void BM_ClosedCrossingsFrame(benchmark::State& state) {
    Crossings world(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    uint64_t allocations = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        // The counter is read right around the frame, so allocations made by the benchmark loop
        // itself stay out of the sum.
        const uint64_t before = bench::AllocationCount();
        world.Frame();
        allocations += bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
}
// The pairs are crossings and cars: one crossing with 16 cars, then eight with 64.
BENCHMARK(BM_ClosedCrossingsFrame)->Args({1, 16})->Args({8, 64})->Unit(benchmark::kMicrosecond);

}  // namespace
