/*
 * Fills one achievement tile from a track, a star number and an unlocked flag. Init sets the texts
 * and the icon, then hands over to UpdateUnlock, which picks the star sprite and the two
 * background colours. The track is kept in achievementType, which UpdateUnlock and SetValue read,
 * so a tile for another track has to go through Init first. References that resolve to null are
 * skipped, so a tile may lack any of its parts.
 */
#include "progression/achievement.h"

#include <string>

#include "game_flow/game_state.h"
#include "localization/localization_manager.h"
#include "platform/field_reader.h"
#include "presentation/resources_manager.h"
#include "progression/account_data.h"

namespace game {

namespace {

void SetLabel(const platform::Ref<platform::Text>& label, std::string_view text) {
    if (platform::Text* target = label.Get()) {
        target->SetText(text);
    }
}

void Paint(const platform::Ref<platform::Image>& image, const glm::vec4& color) {
    if (platform::Image* target = image.Get()) {
        target->SetColor(color);
    }
}

}  // namespace

void Achievement::ReadFields(platform::FieldReader& fields) {
    fields.Read("star", star);
    fields.Read("achievementIcon", achievementIcon);
    fields.Read("background", background);
    fields.Read("descriptionBackground", descriptionBackground);
    fields.Read("valueText", valueText);
    fields.Read("descriptionText", descriptionText);
    fields.Read("numberOfStarsText", numberOfStarsText);
    fields.ReadEnum("achievementType", achievementType, {"distance", "score", "time"});
}

void Achievement::Init(AchievementType type, int32_t starNumber, bool unlocked,
                       int32_t numberOfStars) {
    // Stored before UpdateUnlock runs, since that takes the name and colours from this field and
    // not from a parameter.
    achievementType = type;
    SetLabel(descriptionText, Localized(type));
    SetLabel(valueText, GameState::ConvertAchievementValueToString(
                            type, AccountData::ValueRequiredForStar(type, starNumber), false)
                            .value_or(""));
    // Zero clears the text instead of printing "0", which also wipes a count left on a reused
    // tile.
    SetLabel(numberOfStarsText, numberOfStars != 0 ? std::to_string(numberOfStars) : "");
    const ResourcesManager* resources = ResourcesManager::Instance.Get();
    platform::Image* icon = achievementIcon.Get();
    // The enum's number is the index into achievementIcons. A list too short for the track leaves
    // the icon as it was.
    const auto track = static_cast<size_t>(type);
    if (icon != nullptr && resources != nullptr && IsAchievementTrack(type) &&
        track < resources->achievementIcons.size()) {
        icon->SetSprite(resources->achievementIcons[track]);
    }
    UpdateUnlock(unlocked);
}

// Without a resources manager just the description changes; star and colours stay as they were.
void Achievement::UpdateUnlock(bool unlocked) {
    SetLabel(descriptionText, Localized(achievementType));
    const ResourcesManager* resources = ResourcesManager::Instance.Get();
    if (resources == nullptr) {
        return;
    }
    if (platform::Image* image = star.Get()) {
        image->SetSprite(unlocked ? resources->StarOn : resources->StarOff);
    }
    // Locked tiles share one colour pair whatever their track, and the return keeps the switch
    // below from painting over it.
    if (!unlocked) {
        Paint(background, resources->LockedAchievementColor1);
        Paint(descriptionBackground, resources->LockedAchievementColor2);
        return;
    }
    switch (achievementType) {
        case AchievementType::distance:
            Paint(background, resources->DistanceAchievementColor1);
            Paint(descriptionBackground, resources->DistanceAchievementColor2);
            break;
        case AchievementType::score:
            Paint(background, resources->ScoreAchievementColor1);
            Paint(descriptionBackground, resources->ScoreAchievementColor2);
            break;
        case AchievementType::time:
            Paint(background, resources->TimeAchievementColor1);
            Paint(descriptionBackground, resources->TimeAchievementColor2);
            break;
    }
}

// Leaves star, icon and colours alone, so the tile keeps the look of the last Init or
// UpdateUnlock.
void Achievement::SetValue(int32_t value) {
    SetLabel(descriptionText, Localized(achievementType));
    SetLabel(
        valueText,
        GameState::ConvertAchievementValueToString(achievementType, value, false).value_or(""));
}

}  // namespace game
