// STAND-IN: owned by progress; replaced at merge
#pragma once

#include <cstdint>

#include "game_flow/game_state.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/template.h"
#include "platform/ui/text.h"
#include "progression/account_data.h"

namespace game {

// Writes the run's current value on a track into one label and keeps a record of the last request.
// The value is read once per Init call, so the label does not follow the run by itself.
class Progress : public platform::Component {
public:
    enum class ProgressType : int32_t { achievementProgress = 0, progressBar = 1 };

    platform::Ref<platform::Text> valueText;

    void Init(AchievementType achievementType, ProgressType progressType) {
        // Recorded ahead of the early return, so the request is stored and counted even when there
        // is no game state or label to write to.
        shownType = achievementType;
        shownForm = progressType;
        ++initCount;
        const GameState* state = GameState::Instance.Get();
        platform::Text* label = valueText.Get();
        if (state == nullptr || label == nullptr) {
            return;
        }
        // Any track other than distance and score reads the time. The cast below then drops the
        // fraction: 12.9 is formatted as 12.
        const float value = achievementType == AchievementType::distance ? state->distance
                            : achievementType == AchievementType::score  ? state->score
                                                                         : state->time;
        label->SetText(GameState::ConvertAchievementValueToString(
                           achievementType, static_cast<int32_t>(value), false)
                           .value_or(""));
    }

    void ReadFields(platform::FieldReader& fields) override { fields.Read("valueText", valueText); }

    AchievementType shownType = AchievementType::distance;
    ProgressType shownForm = ProgressType::progressBar;
    int32_t initCount = 0;
};

}  // namespace game
