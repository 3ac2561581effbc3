#pragma once

#include <vector>

#include "platform/ref.h"
#include "progression/progress.h"

namespace game {

// Initialises the first three widgets (distance, score, time) in the given form; a shorter
// list initialises the entries it has.
void InitProgresses(const std::vector<platform::Ref<Progress>>& progresses, ProgressType form);

// Clears the road, then shows the tutorial screen: the way out of a run from the pause and
// summary screens.
void LeaveRun();

}  // namespace game
