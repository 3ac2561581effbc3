// What the progress record and the star pop-ups cost in every frame of a run: handing the
// run's totals in (no star reached) and sliding a pop-up. Neither may allocate.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"

#include "platform/component_registry.h"
#include "platform/content_loader.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/register_ui_components.h"
#include "platform/ui/ui_assets.h"
#include "presentation/resources_manager.h"
#include "progression/account_data.h"
#include "progression/achievement_pop_up_manager.h"
#include "progression/register_progression_components.h"

namespace {

// Checks the per-frame cost of progress tracking in two separate worlds. One hands slowly rising
// totals to an account whose store already holds nine stars on each track; the other advances the
// clock and scene by hand while a single pop-up slides in. Both read the allocation counter once
// before and once after the loop, so set-up is left out and the result is an average per
// iteration.
void BM_Progress_ApplyNewScore_NoStarReached(benchmark::State& state) {
    platform::MemoryPreferences store;
    platform::Preferences::SetStore(&store);
    for (int track = 0; track < 3; ++track) {
        // Nine stars with a date for each, indices 0 to 8, are stored before the account is
        // created, so the record is consistent when the account first sees it.
        store.SetInt(game::AccountData::GetStarsKey(track), 9);
        for (int i = 0; i < 9; ++i) {
            store.SetString(game::AccountData::GetStarDateKey(track, i), "2026-01-01T00:00:00Z");
        }
    }
    platform::Scene scene;
    game::AccountData& account = scene.CreateObject("Account").AddComponent<game::AccountData>();
    // Kept as a double because the step is tiny beside the total; near 5000 a float could hold
    // 0.001 only roughly, and the error would build up.
    double distance = 0.0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        distance += 0.001;
        if (distance > 5000.0) {  // stay below the tenth star of every track: a new start
            distance = 0.0;
            // At 0.001 a frame the restart comes after about five million iterations. Without
            // clearing the bests, the totals handed in afterwards would lie below them and a
            // different case would be measured.
            account.bestDistance = account.bestScore = account.bestTime = 0.0f;
        }
        const auto d = static_cast<float>(distance);
        account.ApplyNewScore(d, d * 0.5f, d * 0.1f);
        benchmark::DoNotOptimize(account.bestDistance);
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                         static_cast<double>(state.iterations());
    // The store is a local variable, so the global pointer must not outlive it.
    platform::Preferences::SetStore(nullptr);
}
BENCHMARK(BM_Progress_ApplyNewScore_NoStarReached);

void BM_Progress_PopUpSliding(benchmark::State& state) {
    platform::RegisterPlatformComponents();
    platform::RegisterUiComponents();
    game::RegisterProgressionComponents();
    platform::UiAssets::Instance().Load(platform::ContentLoader());
    platform::Time::Reset();
    platform::Scene scene;
    auto& resources = scene.CreateObject("Resources").AddComponent<game::ResourcesManager>();
    // The pop-up's tile has to be assigned before CreatePopUp is called.
    resources.achievement = &platform::TemplateLibrary::Instance().Load("ui/achievement_tile");
    auto& popUps = scene.CreateObject("PopUps").AddComponent<game::AchievementPopUpManager>();
    popUps.displayTime = 1e9f;  // one pop-up sliding in for as long as the benchmark runs
    // Lets the new components start before a pop-up is asked for. This frame and the creation
    // below both come before the counter is read, so only the sliding is counted.
    scene.RunStartAndFrame();
    popUps.CreatePopUp(game::AchievementType::distance, 3);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        // No engine runs here, so the clock is moved by hand before each scene frame; otherwise
        // the pop-up would see no time pass.
        platform::Time::Advance(1.0f / 60.0f);
        scene.RunStartAndFrame();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                         static_cast<double>(state.iterations());
    // Leaves the shared clock at its start for whichever benchmark runs next.
    platform::Time::Reset();
}
BENCHMARK(BM_Progress_PopUpSliding);

}  // namespace
