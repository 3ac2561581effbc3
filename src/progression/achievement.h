#pragma once

#include <cstdint>

#include "game_types/achievement_type.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

// One star of one track on screen: the track's name and colours, the value the star needs and
// a lit or dark star. The achievement menu shows one per star; the pop-ups use it too.
class Achievement : public platform::Component {
public:
    platform::Ref<platform::Image> star;
    platform::Ref<platform::Image> achievementIcon;
    platform::Ref<platform::Image> background;             // tinted by the track's first colour
    platform::Ref<platform::Image> descriptionBackground;  // by its second colour
    platform::Ref<platform::Text> valueText;
    platform::Ref<platform::Text> descriptionText;
    platform::Ref<platform::Text> numberOfStarsText;  // optional count, empty unless given
    AchievementType achievementType = AchievementType::distance;

    void Init(AchievementType achievementType, int32_t starNumber, bool unlocked,
              int32_t numberOfStars = 0);
    void UpdateUnlock(bool unlocked);
    // Shows value in the track's format instead of the star's threshold.
    void SetValue(int32_t value);

    void ReadFields(platform::FieldReader& fields) override;
};

}  // namespace game
