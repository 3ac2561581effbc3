#pragma once

#include <vector>

#include "platform/ref.h"
#include "progression/progress.h"

namespace game {

// Initialises the first three widgets (distance, score, time) in the given form; a shorter
// list initialises the entries it has.
void InitProgresses(const std::vector<platform::Ref<Progress>>& progresses, ProgressType form);

// The way out of a run from the pause, summary and leave-the-run screens: ends the run,
// clears its road and shows the main screen.
void LeaveRun();

}  // namespace game
