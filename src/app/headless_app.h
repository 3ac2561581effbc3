#pragma once

#include "app/command_line.h"

namespace app {

// Runs the engine loop without a window or sound, at a fixed step, for the given frames.
int RunHeadless(const CommandLine& options);

}  // namespace app
