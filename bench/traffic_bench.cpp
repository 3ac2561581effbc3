// Traffic: one frame of every car (decision, danger search, ride and placement) on the game's
// road, and what making a car costs.
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/glm.hpp>

#include "allocation_counter.h"

#include "app/app_setup.h"
#include "platform/object_pool.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "road/main_segment.h"
#include "road/segment_manager.h"
#include "traffic/car_controller.h"
#include "traffic/interactive_obstacle.h"
#include "traffic/obstacle_manager.h"

namespace {

// Builds a populated road and measures two things on it: stepping the cars, and making one car
// from its template. Traffic holds the scene, the seeded generator and the cars, and both
// benchmarks begin by constructing it. The frame benchmark alternates Frame with KeepOnTheRoad,
// and only Frame falls inside the timing and the allocation count. The creation benchmark asks for
// a road without cars and removes each car it makes while the timer is paused.
constexpr std::string_view kTrafficCar = "templates/cars/prefabs/traffic_car";
constexpr int32_t kRoadObjects = 1000;
constexpr float kFrame = 1.0f / 60.0f;

// The authored road of seven segments topped up with standing objects to about a thousand
// road objects, and `cars` traffic cars spread over it in both directions.
class Traffic {
public:
    explicit Traffic(int32_t cars) : random_(11) {
        app::RegisterComponentTypes();
        // Set before anything is instantiated, so whatever the road draws through platform::Random
        // while it is built comes from the same seed as the draws below.
        platform::Random::SetGenerator(&random_);
        platform::Time::Reset();
        auto& library = platform::TemplateLibrary::Instance();
        scene.Instantiate(library.Load("templates/road/obstacle_manager"));
        manager = scene.Instantiate(library.Load("templates/road/segment_manager"))
                      .GetComponent<game::SegmentManager>();
        registry = game::ObstacleManager::Instance.Get();
        manager->Init();
        const auto segments = static_cast<int32_t>(manager->segments().size());
        // Counts what the road has already registered towards the thousand. The loop ends only
        // because adding an InteractiveObstacle makes the registry grow; the cars come later, on
        // top of this number.
        while (static_cast<int32_t>(registry->obstacles.size()) < kRoadObjects) {
            const int32_t segment = random_.Range(0, segments);
            const game::MainSegment& road = *manager->mainSegments()[static_cast<size_t>(segment)];
            const int32_t path = random_.Range(0, road.PathCount());
            // The upper bound is exclusive, and a path of n points has n - 1 sections: 5 points
            // give sections 0 to 3.
            const int32_t section = random_.Range(0, road.PointCount(path) - 1);
            platform::GameObject& object = scene.CreateObject("Standing");
            // Road points are local to their segment, so the segment's transform turns them into
            // world positions.
            object.transform().SetPosition(
                manager->segments()[static_cast<size_t>(segment)]->transform().TransformPoint(
                    road.GetPointOnSection(path, section, 0.0f)));
            auto& obstacle = object.AddComponent<game::InteractiveObstacle>();
            obstacle.SetPathNumber(path);
            obstacle.passable = random_.Range(0, 3) == 0;
        }
        const platform::TemplateAsset& carTemplate = library.Load(kTrafficCar);
        for (int32_t i = 0; i < cars; ++i) {
            platform::GameObject& object = scene.Instantiate(carTemplate);
            auto* car = object.GetComponent<game::CarController>();
            // Leaves out the first and last segments: with seven, cars start on 1 to 5.
            car->segmentNumber = random_.Range(1, segments - 1);
            if (random_.Range(0, 2) == 0) {
                car->SetPathNumber(1);
                car->rideForward = false;
            }
            car->sectionNumber = random_.Range(0, 4);
            car->speed = random_.Range(0.0f, car->maxSpeed);
            // Comes after the segment, path and section are chosen, since the place on the road is
            // worked out from them.
            car->TeleportToCorrectPosition();
            this->cars.push_back(car);
        }
    }
    // Runs before the members are destroyed, so the global generator is let go while random_ still
    // exists.
    ~Traffic() { platform::Random::SetGenerator(nullptr); }

    // Steps the cars directly instead of through an engine, so no other scene work is in the
    // figure. The clock moves first, and all cars see the same time step.
    void Frame() {
        platform::Time::Advance(kFrame);
        for (game::CarController* car : cars) {
            car->StuffToDoOnUpdate();
        }
    }
    // Cars near either end of the window go back to its middle, so none leaves it.
    void KeepOnTheRoad() {
        // With seven segments last is 6, so a car on segment 1 or below, or 5 or above, goes to
        // the start of segment 3. Its path, direction and speed stay as they were.
        const auto last = static_cast<int32_t>(manager->segments().size()) - 1;
        for (game::CarController* car : cars) {
            if (car->segmentNumber >= last - 1 || car->segmentNumber <= 1) {
                car->segmentNumber = last / 2;
                car->sectionNumber = 0;
                car->sectionCovered = 0.0f;
            }
        }
    }

    platform::SeededRandom random_;
    platform::Scene scene;
    game::SegmentManager* manager = nullptr;
    game::ObstacleManager* registry = nullptr;
    std::vector<game::CarController*> cars;
};

void BM_TrafficFrame(benchmark::State& state) {
    Traffic traffic(static_cast<int32_t>(state.range(0)));
    // One second of game time, uncounted, before measuring.
    for (int32_t i = 0; i < 60; ++i) {
        traffic.Frame();
        traffic.KeepOnTheRoad();
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        traffic.Frame();
        allocations += bench::AllocationCount() - before;
        // Putting cars back is upkeep of the benchmark, so it stays out of both the time and the
        // allocation difference taken above.
        state.PauseTiming();
        traffic.KeepOnTheRoad();
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["road_objects"] = static_cast<double>(traffic.registry->obstacles.size());
}
BENCHMARK(BM_TrafficFrame)
    ->Arg(40)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A traffic car made from its template the way the road makes it, and removed again.
void BM_TrafficCarCreation(benchmark::State& state) {
    Traffic traffic(0);
    // Fetched outside the loop, so that loading the template is not part of a car's cost.
    const platform::TemplateAsset& carTemplate =
        platform::TemplateLibrary::Instance().Load(kTrafficCar);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        platform::GameObject& car = traffic.scene.Instantiate(carTemplate);
        allocations += bench::AllocationCount() - before;
        state.PauseTiming();
        // Poolable children go back to the pool before their parent is destroyed; otherwise they
        // would go with it. Flushing then finishes the removal, so cars do not pile up over the
        // iterations.
        traffic.scene.pool().DespawnPoolableChildren(car);
        traffic.scene.DestroyNow(car);
        traffic.scene.FlushDestroyed();
        state.ResumeTiming();
    }
    state.counters["allocs_per_car"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TrafficCarCreation)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
