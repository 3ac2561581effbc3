#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_world.h"
#include "app/kept_run.h"
#include "app/replay.h"

namespace app {

// The events of a replay file; throws ContentError naming the file and line of a problem.
std::vector<ReplayEvent> LoadReplayFile(const std::string& path);

// The start-up of a run that may play a replay: the options with the replay seed, the events
// of --replay (a malformed file is refused here, before anything opens) and the header of a
// run kept by the window, then StartUp.
struct RunStart {
    CommandLine options;
    std::vector<ReplayEvent> events;
    std::optional<KeptRunHeader> kept;
};
RunStart StartRun(const CommandLine& given);

// The game in a window, on its starting screen after a splash. With --replay or --record a
// run starts at once at a fixed step and prints its report when it ends (--record then writes
// the file); --screenshot FILE --frames N writes the N-th frame.
int RunGame(const CommandLine& options);

}  // namespace app
