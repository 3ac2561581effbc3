#pragma once

#include "app/command_line.h"

namespace app {

// Runs the engine loop without a window or sound, at a fixed step, for the given frames.
int RunHeadless(const CommandLine& options);

// Installs what every mode shares: component types, the random generator, the preference
// store in the data folder.
void SetUpCommon(const CommandLine& options);

}  // namespace app
