#pragma once

#include <string>

#include "app/command_line.h"

namespace platform {
class IPreferenceStore;
}

namespace app {

// --print-progress: the saved progress as the game would load it, one "key: value" a line.
// The store is only read: a folder without a store stays without one.
int RunPrintProgress(const CommandLine& options);

// The lines RunPrintProgress prints, for the progress the game would load from store.
std::string DescribeProgress(const platform::IPreferenceStore& store);

}  // namespace app
