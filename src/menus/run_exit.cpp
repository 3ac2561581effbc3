/*
 * Holds what several screens of a run share: setting up progress widgets by their position, and
 * leaving the run.
 */
#include "menus/run_exit.h"

#include <algorithm>

#include "game_flow/menu_manager.h"

namespace game {

void InitProgresses(const std::vector<platform::Ref<Progress>>& progresses, ProgressType form) {
    constexpr AchievementType kTracks[] = {AchievementType::distance, AchievementType::score,
                                           AchievementType::time};
    // Bounded by both lengths: five widgets give 3 and leave the last two untouched, two give 2.
    const size_t count = std::min(progresses.size(), std::size(kTracks));
    for (size_t i = 0; i < count; ++i) {
        if (Progress* progress = progresses[i].Get()) {
            progress->Init(kTracks[i], form);
        }
    }
}

void LeaveRun() {
    if (MenuManager* menus = MenuManager::Instance.Get()) {
        menus->LeaveRun();
    }
}

}  // namespace game
