#pragma once

#include <string>

#include "app/command_line.h"
#include "platform/backends/sqlite_preferences.h"

namespace app {

// --print-progress: the saved progress as the game would load it, one "key: value" a line,
// then what was found of the store. Nothing is written: a missing folder or store stays
// missing, a damaged store stays where it is, a journal stays as it is.
int RunPrintProgress(const CommandLine& options);

// The lines RunPrintProgress prints, for the progress the game would load from store.
std::string DescribeProgress(const platform::IPreferenceStore& store);
// The "store:" line (missing, ok, older values, damaged or unreadable) and, for any but ok and
// missing, a "store_problem:" line saying what is wrong.
std::string DescribeStore(const platform::SqlitePreferences::Snapshot& snapshot);

}  // namespace app
