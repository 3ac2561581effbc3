// STAND-IN: owned by progress; replaced at merge
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "progression/account_data.h"

namespace game {

class Progress : public platform::Component {
public:
    enum class ProgressType : int32_t { achievementProgress = 0, progressBar = 1 };

    void Init(AchievementType achievementType, ProgressType progressType) {
        shownType = achievementType;
        shownForm = progressType;
        ++initCount;
    }

    AchievementType shownType = AchievementType::distance;
    ProgressType shownForm = ProgressType::progressBar;
    int32_t initCount = 0;
};

}  // namespace game
