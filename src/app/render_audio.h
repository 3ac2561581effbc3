#pragma once

#include "app/command_line.h"

namespace app {

// --render-audio FILE --seconds N [--preview THEME]: the mixed sound of N seconds through the
// loopback device as a 16-bit 44.1 kHz mono WAV: the menu music, or with --preview the
// landscape's music with a car's engine running. Prints the levels of every clip and of the
// file as key: value lines.
int RunRenderAudio(const CommandLine& options);

}  // namespace app
