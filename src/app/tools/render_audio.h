#pragma once

#include "app/command_line.h"

namespace app {

// --render-audio FILE --seconds N [--preview THEME]: the mixed sound of N seconds of the game
// through the loopback device as a 16-bit 44.1 kHz mono WAV: the main screen, or with
// --preview a run in that landscape driven by the lawful autopilot. Prints the levels of every
// clip and of the file as key: value lines.
int RunRenderAudio(const CommandLine& options);

}  // namespace app
