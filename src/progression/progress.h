#pragma once

#include <cstdint>

#include "game_types/achievement_type.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

enum class ProgressType : int32_t { progressBar = 0, achievementProgress = 1 };

// One track's result in the pause and summary menus: the run's value, a "+N" badge of the stars
// gained in the run and, in bar form, a marker on the way to the next star.
class Progress : public platform::Component {
public:
    AchievementType achievementType = AchievementType::distance;
    ProgressType progressType = ProgressType::progressBar;
    platform::Ref<platform::GameObject> progressBar;
    platform::Ref<platform::GameObject> progressBarStar;      // the marker along the bar
    platform::Ref<platform::GameObject> achievementProgress;  // the badge
    platform::Ref<platform::Image> achievementStar;
    platform::Ref<platform::RectTransform> achievementProgressRect;
    platform::Ref<platform::RectTransform> progressBarRect;
    platform::Ref<platform::RectTransform> progressBarStarRect;
    platform::Ref<platform::Text> achievementText;
    platform::Ref<platform::Text> ValueText;
    platform::Ref<platform::Text> DescriptionText;  // the track's name in capitals

    void Init(AchievementType achievementType, ProgressType progressType);
    void SetValue();

    void ReadFields(platform::FieldReader& fields) override;
};

}  // namespace game
