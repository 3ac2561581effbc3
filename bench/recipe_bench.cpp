// Reading a tune recipe against the number of its bars: the time must grow linearly. The
// tune is as cheap to render as a tune can be (the lowest rate, the fastest tempo), so that
// the reading of its chords and patterns dominates.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio/sound_recipe.h"
#include "platform/content_loader.h"

namespace {

std::string TuneOfBars(int64_t bars) {
    std::string text =
        "tempo 300\nrate 8000\nbeats 1\ninstrument keys sine\ninstrument bass saw\nchords";
    static constexpr const char* kChords[] = {" Em7", " Am7", " D", " Gmaj7"};
    for (int64_t i = 0; i < bars; ++i) {
        text += kChords[i % 4];
    }
    text += "\narp keys 4 1 3 2\nbass bass 2 R 5\n";
    return text;
}

void BM_ReadTuneOfBars(benchmark::State& state) {
    const std::string text = TuneOfBars(state.range(0));
    for (auto _ : state) {
        try {
            auto rendered = platform::RenderRecipe(text, "bench.music", platform::RecipeKind::Music);
            benchmark::DoNotOptimize(rendered.samples.data());
        } catch (const platform::ContentError&) {
            state.SkipWithError("the tune was refused");
            break;
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadTuneOfBars)
    ->RangeMultiplier(2)
    ->Range(64, 512)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
