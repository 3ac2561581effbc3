#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "autopilot/autopilot.h"
#include "road/theme.h"

namespace platform {
class Engine;
class Scene;
}  // namespace platform

namespace app {

// Median and 99th percentile of the headless game frames, in microseconds.
struct FrameCost {
    double medianUs = 0.0;
    double p99Us = 0.0;
};
FrameCost MeasureFrameCost(std::vector<double>& frameUs);

// A theme by its name as --preview takes it (Forest, City, Valley, Village; any case).
std::optional<game::Theme> ParseThemeName(std::string_view name);

// The landscape --preview names, if it names one. False, after one line saying which names
// there are, for a name that is no landscape.
bool ReadLandscape(const CommandLine& options, std::optional<game::Theme>& theme);

// Puts an autopilot into the loaded game scene and, with a theme, starts the road there: the
// first piece of that landscape becomes the segment manager's starting segment.
game::Autopilot& AddAutopilot(platform::Scene& scene, game::AutopilotMode mode,
                              game::DangerType fault, std::optional<game::Theme> theme);

// The autopilot that the options ask for (--autoplay, --seed, --preview) in the loaded scene.
void AddAutopilotFor(const CommandLine& options, platform::Scene& scene);

// One autopiloted run through the headless runner, from the start of a run as Play does
// (countdown included), timing every game frame.
struct AutoplayResult {
    RunReport report;
    FrameCost cost;
};
AutoplayResult RunAutoplayed(platform::Engine& engine, float seconds);

// --autoplay lawful|reckless: prints the report lines and the frame cost.
int RunAutoplay(const CommandLine& options);

}  // namespace app
