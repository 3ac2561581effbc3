// Collecting a busy road's draw list: culling, batching and billboards, without the GPU.
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/glm.hpp>

#include "allocation_counter.h"

#include "platform/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"

namespace {

// Parts cycle through these five kinds by index, so the builder gets them interleaved and not
// sorted by mesh.
constexpr platform::MeshKind kKinds[] = {platform::MeshKind::Box, platform::MeshKind::Cylinder,
                                         platform::MeshKind::Cone, platform::MeshKind::Wedge,
                                         platform::MeshKind::Plane};

// About seven segments of scenery: 2000 parts, 40 ribbons, 60 lamps, half of it out of view.
void BM_DrawListBuild_2000Parts(benchmark::State& state) {
    platform::Scene scene;
    platform::GameObject& eye = scene.CreateObject("Camera");
    eye.transform().SetPosition({0.0f, 4.0f, -8.0f});
    eye.transform().SetEulerAngles({14.0f, 0.0f, 0.0f});
    platform::Camera& camera = eye.AddComponent<platform::Camera>();
    for (int32_t i = 0; i < 2000; ++i) {
        platform::GameObject& part = scene.CreateObject("Part");
        // The parts form 50 rows of 40: x runs from -40 to 38 in steps of 2, z from -60 to 234 in
        // steps of 6. The first nine rows, 360 parts, have a smaller z than the eye at -8.
        part.transform().SetPosition({static_cast<float>(i % 40) * 2.0f - 40.0f, 0.5f,
                                      static_cast<float>(i / 40) * 6.0f - 60.0f});
        auto& renderer = part.AddComponent<platform::MeshRenderer>();
        renderer.SetMesh(kKinds[i % 5]);
        // Red takes seven values from 0.2 to 0.8. As 7 and 5 share no factor, the parts cover all
        // 35 pairs of colour and mesh.
        renderer.material().SetColor("_Color",
                                     {0.2f + 0.1f * static_cast<float>(i % 7), 0.5f, 0.3f, 1.0f});
    }
    const std::vector<glm::vec3> line = {{0, 0, 0}, {0, 0, 10}, {1, 0, 20}, {3, 0, 30}};
    for (int32_t i = 0; i < 40; ++i) {
        platform::GameObject& road = scene.CreateObject("Road");
        // Ribbons lie four abreast in ten rows; a row starts every 30 units, the length of the
        // line along z.
        road.transform().SetPosition(
            {static_cast<float>(i % 4) - 2.0f, 0.0f, static_cast<float>(i / 4) * 30.0f});
        road.AddComponent<platform::MeshRenderer>().SetRibbon(line, 0.2f, {3.0f, 3.0f});
    }
    for (int32_t i = 0; i < 60; ++i) {
        platform::GameObject& lamp = scene.CreateObject("Lamp");
        lamp.transform().SetPosition(
            {static_cast<float>(i % 6), 1.0f, static_cast<float>(i) * 3.0f});
        lamp.AddComponent<platform::SpriteRenderer>().additive = true;
    }
    platform::DrawListBuilder builder;
    platform::DrawList list;
    // The first build lets the builder and the list grow their storage before the counter is read.
    // The loop reuses both, so allocs_per_frame shows what a repeated build still allocates.
    builder.Build(camera, 16.0f / 9.0f, list);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        builder.Build(camera, 16.0f / 9.0f, list);
        benchmark::DoNotOptimize(list.instances.data());
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                         static_cast<double>(state.iterations());
    // Nothing in the scene moves between passes, so the list from the last build stands for all of
    // them. Instances divided by batches tells how many parts share a batch on average.
    state.counters["instances"] = static_cast<double>(list.instances.size());
    state.counters["batches"] = static_cast<double>(list.batches.size());
}
BENCHMARK(BM_DrawListBuild_2000Parts);

}  // namespace
