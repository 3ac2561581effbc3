// Steady play allocates nothing on the heap: a run in each landscape, driven by the lawful
// autopilot at the fixed step, counted frame by frame once the countdown is over; and the
// driverless run of the game benchmark, whose car drives on until its first fault and starts
// again. Frame counts, not times, so the answer is the same on any machine.
//
//   roadwise_alloc_check [--seconds N] [--seed S] [--most N] [--trace]
//
// Prints key: value lines; exits 1 when one run's counted frames allocate more than --most
// times (default 0: not at all). --trace prints the call stack of every such allocation to
// stderr.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "../allocation_counter.h"

#include "seeded_start.h"
#include "app/app_setup.h"
#include "app/autoplay.h"
#include "app/game_app.h"
#include "app/game_session.h"
#include "autopilot/autopilot.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"
#include "road/theme.h"

namespace {

// The countdown (three seconds of real time) and a breath after it: first-frame hooks and the
// first pop-up may build what they keep.
constexpr int32_t kCountdownFrames = 240;

struct Options {
    float seconds = 600.0f;
    uint64_t seed = app::kReplaySeed;
    uint64_t most = 0;
    bool trace = false;
};

struct Tally {
    int64_t frames = 0;
    uint64_t allocations = 0;
    int64_t allocatingFrames = 0;
    int64_t firstAllocatingFrame = -1;
    int32_t restarts = 0;

    void Count(uint64_t made) {
        if (made > 0) {
            if (firstAllocatingFrame < 0) {
                firstAllocatingFrame = frames;
            }
            allocations += made;
            ++allocatingFrames;
        }
        ++frames;
    }
};

// One frame, its allocations counted (and watched, so --trace shows where they come from).
void CountedFrame(platform::Engine& engine, Tally& tally, bool trace) {
    const uint64_t before = bench::AllocationCount();
    bench::WatchAllocations(true, trace);
    engine.Frame(app::GameSession::kStep);
    bench::WatchAllocations(false);
    tally.Count(bench::AllocationCount() - before);
}

Tally RunAutopiloted(game::Theme theme, const Options& options) {
    bench_tools::PrepareSeededGame(options.seed);
    platform::Scene scene;
    platform::Scene::SetCurrent(&scene);
    game::AutopilotInput input;
    platform::Engine engine(scene, input);
    platform::LoadSceneFile(scene, "scenes/game");
    app::AddAutopilot(scene, game::AutopilotMode::Lawful, game::DangerType::NoDanger, theme);
    game::MenuManager::Instance->Play();
    for (int32_t i = 0; i < kCountdownFrames; ++i) {
        engine.Frame(app::GameSession::kStep);
    }
    Tally tally;
    const auto frames = static_cast<int64_t>(options.seconds / app::GameSession::kStep);
    while (tally.frames < frames && game::GameState::IsPlaying()) {
        CountedFrame(engine, tally, options.trace);
    }
    platform::Scene::SetCurrent(nullptr);
    return tally;
}

// No input: the car keeps its lane until it runs into something; a new run follows. The frame
// that starts a run and its countdown are not counted: a run starting builds its road.
Tally RunDriverless(const Options& options) {
    bench_tools::PrepareSeededGame(options.seed);
    platform::Scene scene;
    platform::Scene::SetCurrent(&scene);
    platform::ScriptedInput input;
    input.SetScreenSize(0, 1920, 1080);
    platform::Engine engine(scene, input);
    platform::LoadSceneFile(scene, "scenes/game");
    Tally tally;
    const auto frames = static_cast<int64_t>(options.seconds / app::GameSession::kStep);
    while (tally.frames < frames) {
        game::MenuManager::Instance->Play();
        for (int32_t i = 0; i < kCountdownFrames; ++i) {
            engine.Frame(app::GameSession::kStep);
        }
        while (tally.frames < frames && game::GameState::IsPlaying()) {
            CountedFrame(engine, tally, options.trace);
        }
        ++tally.restarts;
    }
    platform::Scene::SetCurrent(nullptr);
    return tally;
}

void Print(std::string_view run, const Tally& tally) {
    std::printf("run: %.*s\nframes: %lld\nallocations: %llu\nallocating_frames: %lld\n",
                static_cast<int>(run.size()), run.data(), static_cast<long long>(tally.frames),
                static_cast<unsigned long long>(tally.allocations),
                static_cast<long long>(tally.allocatingFrames));
    if (tally.firstAllocatingFrame >= 0) {
        std::printf("first_allocating_frame: %lld\n",
                    static_cast<long long>(tally.firstAllocatingFrame));
    }
    if (tally.restarts > 0) {
        std::printf("runs: %d\n", tally.restarts);
    }
    std::fflush(stdout);
}

std::optional<Options> Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--seconds" && value != nullptr) {
            const char* end = value + std::strlen(value);
            if (std::from_chars(value, end, options.seconds).ptr != end ||
                !(options.seconds > 0.0f)) {
                return std::nullopt;
            }
            ++i;
        } else if (arg == "--most" && value != nullptr) {
            const char* end = value + std::strlen(value);
            if (std::from_chars(value, end, options.most).ptr != end) {
                return std::nullopt;
            }
            ++i;
        } else if (arg == "--seed" && value != nullptr) {
            const char* end = value + std::strlen(value);
            if (std::from_chars(value, end, options.seed).ptr != end) {
                return std::nullopt;
            }
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::fputs("usage: roadwise_alloc_check [--seconds N] [--seed S] [--most N] [--trace]\n",
                   stderr);
        return 2;
    }
    uint64_t total = 0;
    uint64_t worst = 0;
    const auto count = [&](std::string_view run, const Tally& tally) {
        Print(run, tally);
        total += tally.allocations;
        worst = std::max(worst, tally.allocations);
    };
    for (size_t i = 0; i < static_cast<size_t>(game::kThemeCount); ++i) {
        count(game::kThemeNames[i], RunAutopiloted(static_cast<game::Theme>(i), *options));
    }
    count("driverless", RunDriverless(*options));
    std::printf("steady_allocations: %llu\nmost_in_one_run: %llu\nallowed_in_one_run: %llu\n",
                static_cast<unsigned long long>(total), static_cast<unsigned long long>(worst),
                static_cast<unsigned long long>(options->most));
    return worst <= options->most ? 0 : 1;
}
