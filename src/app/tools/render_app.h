#pragma once

#include "app/command_line.h"

namespace app {

// The game in a window, and the modes that look at the road: --preview THEME flies the camera
// along a generated road of that landscape, --screenshot FILE --frames N writes the N-th frame
// as a PNG, --bench-frames N renders N frames as fast as it can and prints the frame figures.
// Returns the process exit code; without a usable OpenGL context it prints one line and
// returns 3.
int RunWindowed(const CommandLine& options);

}  // namespace app
