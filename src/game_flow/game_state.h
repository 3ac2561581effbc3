#pragma once

#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "progression/achievement_type.h"

namespace game {

// The state of the current run. Road objects act only while isPlaying is set.
class GameState : public platform::Component {
public:
    // The last one created; never cleared.
    static inline platform::Ref<GameState> Instance;

    bool isPlaying = false;

    // True while a run is in progress in the scene's run state (false without one).
    static bool IsPlaying();

    // STAND-IN block: owned by run; replaced at merge. What the progress widgets read.
    int32_t startingDistanceStars = 0;
    int32_t startingScoreStars = 0;
    int32_t startingTimeStars = 0;
    float distance = 0.0f;  // world units (metres) driven in this run
    float score = 0.0f;
    float time = 0.0f;  // seconds of game time in this run
    int32_t GetStartingsStars(AchievementType achievementType) const;
    static std::string ConvertDistanceToString(int32_t distance, bool details = true);
    static std::string ConvertScoreToString(int32_t score, bool details = true);
    static std::string ConvertTimeToString(int32_t time);
    // Empty for a value that is not a track.
    static std::string ConvertAchievementValueToString(AchievementType achievementType,
                                                       int32_t value, bool details = true);
    // End of the STAND-IN block.

protected:
    void OnCreated() override;
};

}  // namespace game
