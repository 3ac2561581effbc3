#pragma once

#include <cstdint>

#include "game_types/achievement_type.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace game {

// What the run and the menu controller ask of the player's account: the stars, and the car. The account on the floor
// above (progression) is the component that answers; this floor names only these questions,
// so the stars count can start a run and take its result without game_flow knowing the
// account's records.
class StarsAccount : public platform::Component {
public:
    // The last account created; empty where no account is loaded (tools, most tests), and then
    // a run starts from no stars and its result is kept by nobody.
    static inline platform::Ref<StarsAccount> Instance;

    // The stars collected on one track so far.
    virtual int32_t GetCollectedStars(AchievementType achievementType) const = 0;
    // The stars collected on all tracks, and the most there are to collect.
    virtual int32_t CollectedStarsInAll() const = 0;
    virtual int32_t StarsToCollectInAll() const = 0;
    // Counts the stars again and unlocks what they pay for; shows the count on the menu
    // controller's label.
    virtual void RecalculateSumOfStars() = 0;
    // The car the player drives, by its number on the car screen: a kept run names it.
    virtual int32_t SelectedCar() const = 0;
    // A finished run's distance (metres), score (points) and time (seconds): raises the bests
    // and awards the stars they reach. A run under slower traffic earns fewer (see the
    // account's star cap).
    virtual void ApplyNewScore(float distance, float score, float time, bool slowerTraffic) = 0;
    void ApplyNewScore(float distance, float score, float time) {
        ApplyNewScore(distance, score, time, false);
    }
};

}  // namespace game
