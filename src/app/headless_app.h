#pragma once

#include "app/command_line.h"

namespace app {

// The game scene with no window and no sound device, at a fixed 1/60 s step, as fast as it
// can: a run starts at frame 0 as the play button starts one (fed by --replay FILE when
// given) and ends at its first fault, after --seconds of game time or after --frames frames;
// then the run's report is printed, one key: value a line.
int RunHeadless(const CommandLine& options);

}  // namespace app
