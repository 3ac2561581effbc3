#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/replay.h"

namespace app {

// Runs with --record, --replay or --headless take this seed unless --seed gives another, so
// a recording plays back the same road.
constexpr uint64_t kReplaySeed = 1;
// Game time after which a replayed or recorded run ends when --seconds does not say.
constexpr float kDefaultRunSeconds = 120.0f;

// The options with the replay seed filled in where runs must be repeatable.
CommandLine WithReplaySeed(const CommandLine& options);

// Recorded, replayed and headless runs start from a fresh save kept in memory, so that what the
// player has unlocked or chosen (the car, its colour, the stars) cannot change the run or its
// report; --data-dir still names a save to use. Call after SetUpCommon.
void UseFreshSaveForSessions(const CommandLine& options);

// The events of a replay file; throws ContentError naming the file and line of a problem.
std::vector<ReplayEvent> LoadReplayFile(const std::string& path);

// The game in a window, on its starting screen after a splash. With --replay or --record a
// run starts at once at a fixed step and prints its report when it ends (--record then writes
// the file); --screenshot FILE --frames N writes the N-th frame.
int RunGame(const CommandLine& options);

}  // namespace app
