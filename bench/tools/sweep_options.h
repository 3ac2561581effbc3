#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace bench_tools {

// What a sweep over seeded runs is asked: how many seeds, how long each run, and the one
// switch the sweep has of its own (--reckless, --verbose).
struct SweepOptions {
    int seeds = 0;
    float seconds = 0.0f;
    bool flag = false;
};

// "--seeds N", "--seconds T" and the switch named, over the defaults given; none where an
// argument is unknown or a value is out of range.
inline std::optional<SweepOptions> ParseSweepOptions(int argc, char** argv, SweepOptions options,
                                                     std::string_view flagName) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == flagName) {
            options.flag = true;
        } else if (arg == "--seeds" && i + 1 < argc) {
            options.seeds = std::atoi(argv[++i]);
        } else if (arg == "--seconds" && i + 1 < argc) {
            options.seconds = static_cast<float>(std::atof(argv[++i]));
        } else {
            return std::nullopt;
        }
    }
    if (options.seeds < 1 || !(options.seconds > 0.0f)) {
        return std::nullopt;
    }
    return options;
}

}  // namespace bench_tools
