// STAND-IN: owned by progress; replaced at merge
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"

namespace game {

enum class AchievementType : int32_t { distance = 0, score = 1, time = 2 };

class AccountData : public platform::Component {
public:
    static inline platform::Ref<AccountData> Instance;

    int32_t distanceStars = 0;
    int32_t scoreStars = 0;
    int32_t timeStars = 0;
    int32_t sumOfStars = 0;

    void ApplyNewScore(float /*distance*/, float /*score*/, float /*time*/) {}
    void RecalculateSumOfStars() { sumOfStars = distanceStars + scoreStars + timeStars; }
    int32_t GetCollectedStars(AchievementType type) const {
        switch (type) {
            case AchievementType::distance:
                return distanceStars;
            case AchievementType::score:
                return scoreStars;
            case AchievementType::time:
                return timeStars;
        }
        return 0;
    }
    static int32_t MaximumNumberOfStars() { return 30; }

protected:
    void OnCreated() override { Instance = this; }
};

}  // namespace game
