// A run with every comfort option on (captions, reduced motion, slower traffic), against the
// same run with them off: what the options cost a frame, and that play with them still builds
// nothing on the heap. Measured once the countdown is over and the road has filled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "allocation_counter.h"

#include "app/app_setup.h"
#include "app/game_app.h"
#include "app/game_session.h"
#include "audio/caption_strip.h"
#include "game_flow/menu_manager.h"
#include "options/player_options.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"

namespace {

constexpr int32_t kWarmFrames = 1200;

void BM_RunFrameWithComfortOptions(benchmark::State& state) {
    static const bool registered = [] {
        app::RegisterComponentTypes();
        platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
        return true;
    }();
    (void)registered;
    const bool on = state.range(0) != 0;
    platform::Application::Reset();
    platform::Random::Default().Seed(app::kReplaySeed);
    platform::Time::Reset();
    platform::Scene scene;
    platform::ScriptedInput input;
    input.SetScreenSize(0, 1920, 1080);
    platform::Engine engine(scene, input);
    platform::LoadSceneFile(scene, "scenes/game");
    // After the load, which reads the stored options back.
    game::PlayerOptions& options = game::PlayerOptions::Current();
    options.captions = on;
    options.reducedMotion = on;
    options.slowerTraffic = on;
    game::MenuManager::Instance->Play();
    for (int32_t i = 0; i < kWarmFrames; ++i) {
        engine.Frame(app::GameSession::kStep);
    }
    std::vector<double> micros;
    micros.reserve(1 << 16);
    int64_t frame = 0;
    int64_t cue = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        // Every cue told every second frame: lines shown, faded, restarted and stacked.
        if (on && frame++ % 2 == 0) {
            game::CaptionStrip::Show(static_cast<game::SoundCue>(cue++ % game::kSoundCueCount));
        }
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
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetLabel(on ? "options on" : "options off");
    game::PlayerOptions::Reset();
    platform::Time::Reset();
}
BENCHMARK(BM_RunFrameWithComfortOptions)->Arg(0)->Arg(1)->Iterations(3000);

}  // namespace
