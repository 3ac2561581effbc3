/*
 * Lets the autopilot drive a run and measures what its frames cost. RunAutoplay does the whole
 * job: it settles the options, opens the game scene, adds the pilot, has RunAutoplayed step the
 * session to its end and prints the report with the timings. AddAutopilotFor only puts a pilot
 * into a scene that its caller has opened and will run. Both go through AddAutopilot, which has to
 * come after the scene is loaded because it looks for the live segment manager.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <random>

#include "app/app_setup.h"
#include "app/frame_loop.h"
#include "app/game_app.h"
#include "app/game_world.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "road/main_segment.h"
#include "road/segment_catalogue.h"
#include "road/segment_manager.h"

namespace app {

// Sorts the caller's vector in place, so the frames lose their order in time. No frames give zero
// for both figures.
FrameCost MeasureFrameCost(std::vector<double>& frameUs) {
    FrameCost cost;
    if (frameUs.empty()) {
        return cost;
    }
    std::sort(frameUs.begin(), frameUs.end());
    // Picks a measured value without interpolating. With 250 frames the median is index 125 and
    // the 99th percentile index 247 (247.5 cut down); the min keeps the index inside the vector.
    const auto at = [&](double fraction) {
        const size_t index =
            std::min(frameUs.size() - 1,
                     static_cast<size_t>(fraction * static_cast<double>(frameUs.size())));
        return frameUs[index];
    };
    cost.medianUs = at(0.5);
    cost.p99Us = at(0.99);
    return cost;
}

std::optional<game::Theme> ParseThemeName(std::string_view name) {
    for (size_t i = 0; i < game::kThemeNames.size(); ++i) {
        const std::string_view known = game::kThemeNames[i];
        // The sizes are compared first because std::equal here reads as many characters of name as
        // known has.
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                // tolower is undefined for negative values other than EOF, and a plain char may be
                // negative, hence the casts.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            // The position in the table is the enum value, so kThemeNames must keep the order of
            // Theme.
            return static_cast<game::Theme>(i);
        }
    }
    return std::nullopt;
}

bool ReadLandscape(const CommandLine& options, std::optional<game::Theme>& theme) {
    // Without --preview this succeeds and leaves theme as the caller set it.
    if (!options.preview) {
        return true;
    }
    theme = ParseThemeName(*options.preview);
    if (!theme) {
        std::fprintf(stderr, "roadwise: unknown landscape \"%s\" (Forest, City, Valley, Village)\n",
                     options.preview->c_str());
        return false;
    }
    return true;
}

game::Autopilot& AddAutopilot(platform::Scene& scene, game::AutopilotMode mode,
                              game::DangerType fault, std::optional<game::Theme> theme) {
    game::Autopilot& pilot = scene.CreateObject("Autopilot").AddComponent<game::Autopilot>();
    pilot.mode = mode;
    pilot.fault = fault;
    game::SegmentManager* manager = game::SegmentManager::Instance.Get();
    // Without a theme or a segment manager the road starts where the scene already has it.
    if (theme && manager != nullptr) {
        // The landscape's plain straight where it has one, else its first piece.
        const game::SegmentCatalogue& catalogue =
            game::SegmentCatalogue::Load(game::SegmentManager::kDefaultCatalogue);
        const game::MainSegment* start = nullptr;
        for (const game::MainSegment* segment : catalogue.segments()) {
            if (segment->theme != *theme) {
                continue;
            }
            // A first match is taken whatever its type, then replaced once by a straight; a
            // straight is not replaced again. For a bend, straight A and straight B of the theme,
            // in that order, the result is A.
            if (start == nullptr || (start->segmentType != game::SegmentType::straight &&
                                     segment->segmentType == game::SegmentType::straight)) {
                start = segment;
            }
        }
        if (start != nullptr) {
            manager->startingSegment = start;
        }
    }
    return pilot;
}

AutoplayResult RunAutoplayed(platform::Engine& engine, float seconds) {
    GameSession run(engine, seconds);
    std::vector<double> frameUs;
    // Room for the expected number of frames, with two to spare for rounding, so the vector need
    // not grow during the run.
    frameUs.reserve(static_cast<size_t>(seconds / GameSession::kStep) + 2);
    using Clock = std::chrono::steady_clock;
    FrameLoop loop(Pace::Fixed, [&](float) {
        const Clock::time_point begin = Clock::now();
        const bool going = run.Frame();
        // The time is taken before push_back runs, so only the game frame is measured. The last
        // frame, which ends the loop, is counted too.
        frameUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
        return going;
    });
    loop.Run();
    AutoplayResult result;
    result.report = run.Report();
    result.cost = MeasureFrameCost(frameUs);
    return result;
}

void AddAutopilotFor(const CommandLine& options, platform::Scene& scene) {
    // Without --seed (a window) the road comes from the clock, and so does the fault.
    const uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    // An autoplay value other than "reckless", or none, gives a lawful pilot. An unknown landscape
    // name gives no theme here and prints nothing; ReadLandscape is the one that refuses it.
    AddAutopilot(scene,
                 options.autoplay == "reckless" ? game::AutopilotMode::Reckless
                                                : game::AutopilotMode::Lawful,
                 game::Autopilot::FaultForSeed(seed),
                 options.preview ? ParseThemeName(*options.preview) : std::nullopt);
}

int RunAutoplay(const CommandLine& given) {
    const CommandLine options = WithReplaySeed(given);
    std::optional<game::Theme> theme;
    // A wrong name is refused before StartUp, so nothing has been opened yet.
    if (!ReadLandscape(options, theme)) {
        return kRefusedExitCode;
    }
    const bool reckless = options.autoplay == "reckless";
    const game::DangerType fault =
        game::Autopilot::FaultForSeed(options.seed.value_or(kReplaySeed));
    // The store in the data folder as it is, not the fresh save of replayed runs.
    StartUp(options, {.interface = true, .freshSaveForRuns = false});

    // Declared before the world that is given it, so it is destroyed after that world.
    game::AutopilotInput input;
    GameWorld world(input, nullptr);
    world.Open(kGameScene, GameWorld::Behind::Nothing);
    AddAutopilot(world.scene(),
                 reckless ? game::AutopilotMode::Reckless : game::AutopilotMode::Lawful, fault,
                 theme);

    const AutoplayResult result =
        RunAutoplayed(world.engine(), options.seconds.value_or(kDefaultRunSeconds));
    std::fputs(result.report.Lines().c_str(), stdout);
    if (reckless) {
        // The precision argument bounds the print by the name's size, so the name need not end in
        // a null character.
        std::printf("sought_fault: %.*s\n",
                    static_cast<int>(game::kDangerTypeNames[static_cast<size_t>(fault)].size()),
                    game::kDangerTypeNames[static_cast<size_t>(fault)].data());
    }
    std::printf("sim_us_median: %.1f\nsim_us_p99: %.1f\n", result.cost.medianUs, result.cost.p99Us);
    return 0;
}

}  // namespace app
