// Start-up synthesis of every clip, one tune alone, and a frame of 40 cars' sound controllers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "allocation_counter.h"

#include "audio/audio_manager.h"
#include "audio/car_audio_controller.h"
#include "audio/register_audio_components.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/register_audio_components.h"
#include "platform/audio/sound_recipe.h"
#include "platform/content_loader.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"

namespace {

// Measures what the game's audio costs at start-up and in play. The clip benchmarks build a fresh
// library in each iteration, once synthesising from the recipes and once reading a cache folder
// that an untimed pass has filled, while the tune benchmark times a single render. The car
// benchmark builds a scene whose controllers change pedals as the engine steps, and also reports
// heap allocations per frame.
void BM_SynthesiseEveryClip(benchmark::State& state) {
    const platform::ContentLoader loader;
    for (auto _ : state) {
        platform::ClipLibrary library;
        library.LoadAll(loader);
        benchmark::DoNotOptimize(library.clips().size());
    }
}
// Wall-clock time is reported, so waiting on files or on other threads counts, which CPU time of
// the calling thread would miss.
BENCHMARK(BM_SynthesiseEveryClip)->Unit(benchmark::kMillisecond)->UseRealTime();

// Later starts: every recipe unchanged, each clip read from the cache folder.
void BM_LoadEveryClipFromCache(benchmark::State& state) {
    const platform::ContentLoader loader;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "roadwise_bench_sound_cache";
    {
        // Fills the folder before the timed loop. The block ends this library's life, so its clips
        // are not held during the measurement.
        platform::ClipLibrary warm;
        warm.SetCacheFolder(folder);
        warm.LoadAll(loader);
    }
    for (auto _ : state) {
        platform::ClipLibrary library;
        // The folder has to be set before LoadAll, or the load would not know of the cache.
        library.SetCacheFolder(folder);
        library.LoadAll(loader);
        benchmark::DoNotOptimize(library.clips().size());
    }
    // The library may call this function several times while it settles on an iteration count;
    // each call fills the folder again and leaves none behind.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadEveryClipFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SynthesiseOneTune(benchmark::State& state) {
    const platform::ContentLoader loader;
    // Read once outside the loop, so only the rendering is timed.
    const std::string text = loader.ReadText("audio/menu_1.music");
    for (auto _ : state) {
        auto rendered =
            platform::RenderRecipe(text, "audio/menu_1.music", platform::RecipeKind::Music);
        benchmark::DoNotOptimize(rendered.samples.data());
    }
}
BENCHMARK(BM_SynthesiseOneTune)->Unit(benchmark::kMillisecond);

// 40 cars, each accelerating or braking every frame, their controllers serving their sources.
void BM_Serve40CarAudioControllers(benchmark::State& state) {
    // Both sets of component types are registered before any template that may name them is
    // loaded.
    platform::RegisterAudioComponents();
    game::RegisterAudioComponents();
    platform::Time::Reset();
    platform::Scene scene;
    platform::ScriptedInput input;
    platform::Engine engine(scene, input);
    auto& library = platform::TemplateLibrary::Instance();
    scene.Instantiate(library.Load("templates/audio/audio_manager"));
    std::vector<game::CarAudioController*> cars;
    for (int i = 0; i < 40; ++i) {
        auto& car = scene.Instantiate(library.Load("templates/audio/car_audio"));
        cars.push_back(car.GetComponent<game::CarAudioController>());
    }
    // One frame runs before the counter is read, which keeps first-frame work out of the average.
    engine.Frame(1.0f / 60.0f);
    uint64_t frame = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        // Each car holds a pedal for 20 frames. At frame 0 cars 0 to 19 accelerate and 20 to 39
        // brake; at frame 1 car 19 reaches 20 / 20 = 1 and brakes, while car 39 reaches 40 / 20 =
        // 2 and accelerates. So two cars switch in each frame after the first.
        for (size_t i = 0; i < cars.size(); ++i) {
            // Cars switch between pedals at their own pace.
            if (((frame + i) / 20) % 2 == 0) {
                cars[i]->EnableEngine(true);
            } else {
                cars[i]->EnableBraking(true);
            }
        }
        engine.Frame(1.0f / 60.0f);
        ++frame;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                         static_cast<double>(state.iterations());
}
BENCHMARK(BM_Serve40CarAudioControllers);

}  // namespace
