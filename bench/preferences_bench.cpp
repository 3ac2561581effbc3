/*
 * Times a SqlitePreferences store on disk: a thousand writes, a thousand reads of one key, and
 * opening a store that already holds a saved game. Each benchmark gets its folder from FreshFolder
 * and keeps its stores in inner scopes, so that the database is closed before the folder is
 * removed. Five repetitions are run and only their aggregates reported.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/backends/sqlite_preferences.h"

namespace {

std::filesystem::path FreshFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "roadwise-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so pattern must be writable and holds
    // the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        return std::filesystem::temp_directory_path();
    }
    return pattern;
}

// 1,000 committed writes, each its own transaction, as the progress record makes them.
void PreferenceWrites1000(benchmark::State& state) {
    const std::filesystem::path folder = FreshFolder();
    std::vector<std::string> keys;
    for (int32_t i = 0; i < 100; ++i) {
        // The index at the end makes all 100 keys distinct, from starDate0_0 to starDate0_99;
        // building them here keeps string work out of the timing.
        keys.push_back("starDate" + std::to_string(i % 3) + "_" + std::to_string(i));
    }
    {
        platform::SqlitePreferences store(folder / platform::SqlitePreferences::FileName);
        int32_t value = 0;
        for (auto _ : state) {
            for (int32_t i = 0; i < 1000; ++i) {
                // The value keeps rising across passes, so no write repeats what its key already
                // holds. Each key is written ten times per pass.
                store.SetInt(keys[static_cast<size_t>(i % 100)], ++value);
            }
        }
        benchmark::DoNotOptimize(store.GetInt(keys[0]));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(PreferenceWrites1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void PreferenceReads1000(benchmark::State& state) {
    const std::filesystem::path folder = FreshFolder();
    {
        platform::SqlitePreferences store(folder / platform::SqlitePreferences::FileName);
        store.SetInt("selectedCar", 3);
        for (auto _ : state) {
            int32_t sum = 0;
            for (int32_t i = 0; i < 1000; ++i) {
                sum += store.GetInt("selectedCar");
            }
            // The sum, 3000 in each pass, is handed over so that the reads cannot be optimised
            // away.
            benchmark::DoNotOptimize(sum);
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(PreferenceReads1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

namespace {

// Start-up: opening a store that holds a full saved game (every star with its moment and the
// cars' colours), integrity check included.
void PreferenceOpenFullSave(benchmark::State& state) {
    const std::filesystem::path folder = FreshFolder();
    const std::filesystem::path file = folder / platform::SqlitePreferences::FileName;
    {
        // The filling store is closed at the end of this scope, so the loop never opens the file
        // beside it. It leaves 40 entries: 11 for each of three tracks and 7 colours.
        platform::SqlitePreferences store(file);
        for (int32_t track = 0; track < 3; ++track) {
            store.SetInt("stars" + std::to_string(track), 10);
            for (int32_t star = 0; star < 10; ++star) {
                store.SetString("starDate" + std::to_string(track) + "_" + std::to_string(star),
                                "2026-12-23T14:05:09Z");
            }
        }
        for (int32_t car = 0; car < 7; ++car) {
            store.SetInt("selectedColor" + std::to_string(car), car);
        }
    }
    for (auto _ : state) {
        // The store also closes at the end of each pass, so the time covers opening, one read and
        // closing.
        const platform::SqlitePreferences store(file);
        benchmark::DoNotOptimize(store.GetInt("stars0"));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(PreferenceOpenFullSave)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
