// The road: one step of the road window (the oldest segment out, a new one with its whole
// spawn tree from the authored catalogue in, the world moved back), many steps in a row, and
// the danger search traffic runs every frame.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include "allocation_counter.h"

#include "app/app_setup.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "road/main_segment.h"
#include "road/segment_manager.h"
#include "traffic/interactive_obstacle.h"
#include "traffic/obstacle_manager.h"

namespace {

// The game's road from the authored catalogue. Warming drives `recycles` segments and then
// starts the same road again from the same seed: the drive that follows asks the pool for
// exactly what it has already made, so the pool is warm for all of it.
class Road {
public:
    static constexpr uint64_t kSeed = 7;

    explicit Road(int32_t recycles) : random_(kSeed) {
        app::RegisterComponentTypes();
        platform::Random::SetGenerator(&random_);
        auto& library = platform::TemplateLibrary::Instance();
        scene.Instantiate(library.Load("templates/road/obstacle_manager"));
        manager = scene.Instantiate(library.Load("templates/road/segment_manager"))
                      .GetComponent<game::SegmentManager>();
        manager->Init();
        AttachCar();
        for (int32_t i = 0; i < recycles; ++i) {
            Recycle();
        }
        random_.Seed(kSeed);
        manager->Init();
        AttachCar();
    }
    ~Road() { platform::Random::SetGenerator(nullptr); }

    // What happens when the player's car enters segment 2. No frame runs, so no car drives out
    // into the boundary: the cars the window has left are taken back here, as play would, or
    // they pile up and every later step moves them all.
    void Recycle() {
        PutCarOnSegment2();
        manager->AdvanceWindow();
        ReturnCarsLeftBehind();
        scene.FlushDestroyed();
    }
    void ReturnCarsLeftBehind() {
        if (game::ObstacleManager* registry = game::ObstacleManager::Instance.Get()) {
            registry->ReturnCarsLeftBehind();
        }
    }
    void PutCarOnSegment2() {
        place->segmentNumber = 2;
        place->transform().SetPosition(manager->segments()[2]->transform().TransformPoint(
            manager->mainSegments()[2]->GetPointOnSection(0, 0, 0.0f)));
    }

    platform::SeededRandom random_;
    platform::Scene scene;
    game::SegmentManager* manager = nullptr;
    game::InteractiveObstacle* place = nullptr;

private:
    // Init clears the road and its car; the benchmark's car stands in for the player's.
    void AttachCar() {
        platform::GameObject& car = scene.CreateObject("Player");
        place = &car.AddComponent<game::InteractiveObstacle>();
        manager->playerInstance = car;
    }
};

constexpr int32_t kCreateIterations = 2000;

void BM_AdvanceWindow_WarmPool(benchmark::State& state) {
    Road road(kCreateIterations);
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        road.PutCarOnSegment2();
        state.ResumeTiming();
        const uint64_t before = bench::AllocationCount();
        benchmark::DoNotOptimize(road.manager->AdvanceWindow());
        allocations += bench::AllocationCount() - before;
        state.PauseTiming();
        road.ReturnCarsLeftBehind();
        road.scene.FlushDestroyed();
        state.ResumeTiming();
    }
    state.counters["allocs_per_segment"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AdvanceWindow_WarmPool)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kCreateIterations)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Recycle_10000(benchmark::State& state) {
    Road road(10000);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        for (int32_t i = 0; i < 10000; ++i) {
            road.Recycle();
        }
        allocations += bench::AllocationCount() - before;
    }
    state.counters["allocs_per_recycle"] =
        static_cast<double>(allocations) / (10000.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Recycle_10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Registered objects spread over both lanes ahead of and behind the car, none of them in its
// danger zone, so that the search walks the whole registry.
void BM_DangerSearch(benchmark::State& state) {
    platform::Scene scene;
    auto& registry = scene.CreateObject("Registry").AddComponent<game::ObstacleManager>();
    const auto count = static_cast<int32_t>(state.range(0));
    for (int32_t i = 0; i < count; ++i) {
        platform::GameObject& object = scene.CreateObject("Object");
        object.transform().SetPosition(
            {i % 2 == 0 ? 1.75f : -1.75f, 0.0f, 20.0f + static_cast<float>(i) * 3.0f});
        auto& obstacle = object.AddComponent<game::InteractiveObstacle>();
        obstacle.turningTimer = static_cast<float>(i % 2);
        obstacle.speed = 10.0f;
        obstacle.passable = i % 5 == 0;
    }
    platform::GameObject& carObject = scene.CreateObject("Car");
    carObject.transform().SetPosition({1.75f, 0.0f, 0.0f});
    auto& car = carObject.AddComponent<game::InteractiveObstacle>();
    car.speed = 8.0f;
    car.ObstacleLength = 4.0f;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry.IsCarInDangerWithAnyOtherObject(car));
    }
    state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - before);
    state.SetComplexityN(count);
}
BENCHMARK(BM_DangerSearch)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Complexity(benchmark::oN)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
