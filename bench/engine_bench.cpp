// One engine frame with many updating components, and the trigger step with moving colliders.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include "allocation_counter.h"

#include "platform/box_collider.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {

// Turns its object about the y axis at 90 degrees a second, 1.5 degrees per 60 Hz frame, so that
// every component writes its transform in every frame.
class Spinner : public platform::Component {
public:
    float angle = 0.0f;

protected:
    void OnFrame() override {
        angle += 90.0f * platform::Time::deltaTime();
        transform().SetLocalEulerAngles(glm::vec3(0.0f, angle, 0.0f));
    }
};

void BM_EngineFrame_1000UpdatingComponents(benchmark::State& state) {
    platform::Scene scene;
    platform::ScriptedInput input;
    platform::Engine engine(scene, input);
    for (int i = 0; i < 1000; ++i) {
        scene.CreateObject("spinner").AddComponent<Spinner>();
    }
    // The first frame is left out of the count, since objects may allocate when they start.
    engine.Frame(1.0f / 60.0f);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                         static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineFrame_1000UpdatingComponents);

// Drives its object back and forth along z, so that its collider is somewhere else at every
// physics step.
class Mover : public platform::Component {
public:
    float phase = 0.0f;

protected:
    void OnFrame() override {
        phase += platform::Time::deltaTime();
        glm::vec3 p = transform().localPosition();
        // Taking the whole seconds off phase leaves its fraction: 2.3 gives 0.3 and a step of
        // +0.2, 2.7 gives 0.7 and a step of -0.2. At 60 updates a second that is about 6 units out
        // and 6 back, so a mover stays near its start.
        p.z += (phase - static_cast<float>(static_cast<int>(phase)) < 0.5f ? 1.0f : -1.0f) * 0.2f;
        transform().SetLocalPosition(p);
    }
};

void BM_TriggerStep_300Colliders50Moving(benchmark::State& state) {
    platform::Scene scene;
    for (int i = 0; i < 300; ++i) {
        auto& object = scene.CreateObject("box");
        // A road-like layout: two lanes, objects every few metres.
        object.transform().SetLocalPosition(glm::vec3((i % 2) * 3.5f, 0.0f, static_cast<float>(i) * 2.0f));
        // Taking size as full edges, boxes in one lane are 4 apart and 4.2 long, so neighbours
        // overlap by 0.2 even at rest. The lanes are 3.5 apart and the boxes 1.8 wide, so the two
        // lanes never touch.
        auto& collider = object.AddComponent<platform::BoxCollider>();
        collider.size = glm::vec3(1.8f, 1.5f, 4.2f);
        // Every sixth of 300 boxes gives the 50 movers, all in the lane at x = 0 because their
        // indices are even. Their phases run from 0 to 2.94, so they do not all turn round
        // together.
        if (i % 6 == 0) {
            object.AddComponent<Mover>().phase = static_cast<float>(i) * 0.01f;
        }
    }
    platform::ScriptedInput input;
    platform::Engine engine(scene, input);
    engine.Frame(1.0f / 60.0f);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        // Updates and the physics step are called directly, which leaves the rest of an engine
        // frame out of the measurement. The movers' own updates are still in it.
        scene.RunStartAndFrame();
        scene.physics().Step();
    }
    state.counters["allocs_per_step"] = static_cast<double>(bench::AllocationCount() - before) /
                                        static_cast<double>(state.iterations());
    state.counters["pairs"] = static_cast<double>(scene.physics().pairCount());
}
BENCHMARK(BM_TriggerStep_300Colliders50Moving);

// N probes, each beside a volume of its own along a road; every step each probe jumps in or
// out of its volume, so N pairs enter or leave every step. Linear physics keeps the time per
// step proportional to N.
void BM_TriggerStep_ChangingPairs(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    platform::Scene scene;
    std::vector<platform::Transform*> probes;
    probes.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        // Volumes are 4 long and 6 apart, which leaves 2 free between them and keeps a probe with
        // its own volume.
        const float z = static_cast<float>(i) * 6.0f;
        auto& volume = scene.CreateObject("volume");
        volume.transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, z));
        volume.AddComponent<platform::BoxCollider>().size = glm::vec3(2.0f, 2.0f, 4.0f);
        auto& probe = scene.CreateObject("probe");
        // Even probes start inside their volume and odd ones 3 to the side, so with N = 100 each
        // step has 50 pairs entering and 50 leaving.
        probe.transform().SetLocalPosition(glm::vec3((i % 2) * 3.0f, 0.0f, z));
        probe.AddComponent<platform::BoxCollider>();
        probes.push_back(&probe.transform());
    }
    platform::ScriptedInput input;
    platform::Engine engine(scene, input);
    engine.Frame(1.0f / 60.0f);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        for (platform::Transform* probe : probes) {
            glm::vec3 p = probe->localPosition();
            // This swaps x between 0 and 3 exactly, without drift over many steps.
            p.x = 3.0f - p.x;
            probe->SetLocalPosition(p);
        }
        scene.physics().Step();
    }
    state.counters["allocs_per_step"] = static_cast<double>(bench::AllocationCount() - before) /
                                        static_cast<double>(state.iterations());
    state.counters["pairs"] = static_cast<double>(scene.physics().pairCount());
}
// Each size is four times the last, so linear cost shows as four times the time from row to row.
BENCHMARK(BM_TriggerStep_ChangingPairs)->Arg(100)->Arg(400)->Arg(1600);

}  // namespace
