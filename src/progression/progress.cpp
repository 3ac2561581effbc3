/*
 * Shows how one track stands: its value, a marker on a bar and a badge of gained stars. Init looks
 * up the rectangles, stores the track and the form, sets the layout and ends with SetValue.
 * SetValue can be called again to refresh the numbers from GameState and AccountData, but the
 * marker moves only once Init has found the rectangles. Missing objects and managers are tolerated
 * throughout.
 */
#include "progression/progress.h"

#include <cctype>
#include <string>

#include "game_flow/game_state.h"
#include "localization/localization_manager.h"
#include "platform/field_reader.h"
#include "presentation/resources_manager.h"
#include "progression/account_data.h"

namespace game {

namespace {

// Null stands for both a missing object and an object without a rectangle; Place skips either.
platform::RectTransform* RectOf(const platform::Ref<platform::GameObject>& object) {
    platform::GameObject* target = object.Get();
    return target != nullptr ? target->GetComponent<platform::RectTransform>() : nullptr;
}

void Show(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (platform::GameObject* target = object.Get()) {
        target->SetActive(shown);
    }
}

void Place(const platform::Ref<platform::RectTransform>& rect, glm::vec2 position) {
    if (platform::RectTransform* target = rect.Get()) {
        target->SetAnchoredPosition(position);
    }
}

// Upper case for ASCII and the Polish letters, which the track names use.
std::string ToUpper(std::string_view text) {
    // The two lists pair up by index. Entries are strings, not single characters, because each of
    // these letters takes two bytes in UTF-8.
    static constexpr std::string_view kLower[] = {"ą", "ć", "ę", "ł", "ń", "ó", "ś", "ź", "ż"};
    static constexpr std::string_view kUpper[] = {"Ą", "Ć", "Ę", "Ł", "Ń", "Ó", "Ś", "Ź", "Ż"};
    std::string out;
    // Each pair has the same byte length, so the result is exactly as long as the input.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (size_t k = 0; k < std::size(kLower); ++k) {
            if (text.substr(i).starts_with(kLower[k])) {
                out += kUpper[k];
                // Steps over the whole letter, so the next round doesn't start at its second byte.
                i += kLower[k].size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values, which bytes above 127 become where char is signed.
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
            ++i;
        }
    }
    return out;
}

}  // namespace

void Progress::ReadFields(platform::FieldReader& fields) {
    fields.ReadEnum("achievementType", achievementType, {"distance", "score", "time"});
    // The names follow the numbering of ProgressType, 0 and 1; keep the two in step.
    fields.ReadEnum("progressType", progressType, {"progressBar", "achievementProgress"});
    fields.Read("progressBar", progressBar);
    fields.Read("progressBarStar", progressBarStar);
    fields.Read("achievementProgress", achievementProgress);
    fields.Read("achievementStar", achievementStar);
    fields.Read("achievementText", achievementText);
    fields.Read("ValueText", ValueText);
    fields.Read("DescriptionText", DescriptionText);
}

void Progress::Init(AchievementType type, ProgressType form) {
    // These lookups come first, since Place and SetValue work on the stored rectangles.
    achievementProgressRect = RectOf(achievementProgress);
    progressBarStarRect = RectOf(progressBarStar);
    progressBarRect = RectOf(progressBar);
    achievementType = type;
    progressType = form;
    if (progressType == ProgressType::progressBar) {
        // In bar form the badge is raised by 48; otherwise it takes the origin and the bar is
        // hidden for good, as SetValue shows the bar in bar form alone.
        Place(achievementProgressRect, glm::vec2(0.0f, 48.0f));
    } else {
        Show(progressBar, false);
        Show(achievementProgress, true);
        Place(achievementProgressRect, glm::vec2(0.0f));
    }
    if (platform::Text* label = DescriptionText.Get()) {
        label->SetText(ToUpper(Localized(achievementType)));
    }
    // Comes last because it reads the track, form and rectangles set above, and it decides whether
    // the badge stays visible.
    SetValue();
}

void Progress::SetValue() {
    const GameState* state = GameState::Instance.Get();
    const AccountData* account = AccountData::Instance.Get();
    float runValue = 0.0f;
    if (state != nullptr) {
        switch (achievementType) {
            case AchievementType::distance:
                runValue = state->distance;
                break;
            case AchievementType::score:
                runValue = state->score;
                break;
            case AchievementType::time:
                runValue = state->time;
                break;
        }
    }
    // Drops the fraction, so 99.9 counts as 99. Text, bar and marker all use this whole number and
    // can't disagree.
    const auto v = static_cast<int32_t>(runValue);
    if (platform::Text* label = ValueText.Get()) {
        label->SetText(
            GameState::ConvertAchievementValueToString(achievementType, v, false).value_or(""));
    }
    const int32_t top = AccountData::ValueRequiredForMaxStars(achievementType);
    if (progressType == ProgressType::progressBar && account != nullptr) {
        // The bar disappears once the value reaches what the last star needs, as there is nothing
        // left to head for.
        Show(progressBar, v < top);
        const platform::RectTransform* bar = progressBarRect.Get();
        const auto next = static_cast<float>(account->ValueRequiredForNextStar(achievementType, v));
        // The marker sits at the fraction v / next of the bar's width, measured from zero and not
        // from the previous star: width 300, v 50 and next 200 give x = 75. The check on next
        // prevents a division by zero.
        if (bar != nullptr && next > 0.0f) {
            Place(progressBarStarRect,
                  glm::vec2(bar->size().x * static_cast<float>(v) / next, 0.0f));
        }
    }
    const int32_t collected = account != nullptr ? account->GetCollectedStars(achievementType) : 0;
    // Five stars collected against three at the start give "+2". Without a game state the start
    // counts as 0, so every collected star appears as gained.
    const int32_t gained =
        collected - (state != nullptr ? state->GetStartingsStars(achievementType) : 0);
    if (const ResourcesManager* resources = ResourcesManager::Instance.Get()) {
        if (platform::Image* badgeStar = achievementStar.Get()) {
            badgeStar->SetSprite(gained >= 1 ? resources->StarOn : resources->StarOff);
        }
        if (platform::Text* label = achievementText.Get()) {
            label->SetColor(gained >= 1 ? resources->StarOnColor : resources->StarOffColor);
        }
    }
    // Applies in both forms and overrides the visibility set in Init: zero or a negative
    // difference hides the badge.
    Show(achievementProgress, gained > 0);
    if (platform::Text* label = achievementText.Get()) {
        label->SetText(std::string("+").append(std::to_string(gained)));
    }
}

}  // namespace game
