/*
 * Shows the earned stars as a horizontal row of tiles, with a short list of recent runs. Init
 * creates a tile for each star of each track and files it under track and star index;
 * UpdateAllAchievements then moves the tiles into the account's order and sets which are unlocked
 * and visible. Show restarts the scroll sweep, and OnUpdate carries it on until it reaches the
 * end. The field count holds the number of tiles after Init, but the length of the account's
 * sequence after a layout.
 */
#include "menus/achievement_menu.h"

#include <algorithm>

#include "game_flow/game_state.h"
#include "game_flow/run_archive.h"
#include "localization/localization_manager.h"
#include "menus/tutorial_menu.h"
#include "options/player_options.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "presentation/resources_manager.h"
#include "progression/account_data.h"
#include "progression/achievement.h"

namespace game {

namespace {

// These values are cast to indexes into achievements without a range check, so each must lie below
// kAchievementTrackCount.
constexpr AchievementType kTracks[] = {AchievementType::distance, AchievementType::score,
                                       AchievementType::time};

}  // namespace

void AchievementMenu::ReadFields(platform::FieldReader& fields) {
    fields.Read("achievementsText", achievementsText);
    fields.Read("recentRuns", recentRuns);
    fields.Read("ScrollView", ScrollView);
    fields.Read("Content", Content);
}

// Half the row's width is taken off and half a tile added, so the tiles' centres lie evenly around
// zero. With n = 4 they stand at -675, -225, 225 and 675.
float AchievementMenu::TileX(int32_t i, int32_t n) {
    return static_cast<float>(i * achievementWidth - n * achievementWidth / 2 +
                              achievementWidth / 2);
}

void AchievementMenu::Place(Achievement& tile, int32_t i, int32_t n) const {
    if (auto* rect = tile.gameObject().GetComponent<platform::RectTransform>()) {
        rect->SetAnchoredPosition({TileX(i, n), kTileY});
    }
}

// Gives null for a track or star out of range and for a slot whose tile was never made, so callers
// need only the one check.
Achievement* AchievementMenu::Tile(int32_t track, int32_t starIndex) const {
    if (track < 0 || track >= kAchievementTrackCount) {
        return nullptr;
    }
    const auto& row = achievements[static_cast<size_t>(track)];
    return starIndex >= 0 && starIndex < static_cast<int32_t>(row.size())
               ? row[static_cast<size_t>(starIndex)].Get()
               : nullptr;
}

void AchievementMenu::Init() {
    if (initialized) {
        return;
    }
    Menu::Init();
    count = 0;
    for (const AchievementType track : kTracks) {
        count += AccountData::GetMaxStars(track);
    }
    const ResourcesManager* resources = ResourcesManager::Instance.Get();
    platform::RectTransform* content = Content.Get();
    int32_t i = 0;
    for (const AchievementType track : kTracks) {
        auto& row = achievements[static_cast<size_t>(track)];
        const int32_t stars = AccountData::GetMaxStars(track);
        // The row gets its full length before any tile is made. A tile that cannot be created
        // leaves an empty slot, and the later stars keep their right index.
        row.assign(static_cast<size_t>(stars), {});
        // star starts again for each track while i runs on through the whole row: after a first
        // track of 10 stars, the second begins at i = 10. Both advance in the loop header, so a
        // continue still uses up the position.
        for (int32_t star = 0; star < stars; ++star, ++i) {
            if (resources == nullptr || resources->achievement == nullptr || content == nullptr) {
                continue;
            }
            platform::GameObject& object =
                scene().Instantiate(*resources->achievement, &content->transform());
            Achievement* tile = object.GetComponent<Achievement>();
            if (tile == nullptr) {
                continue;
            }
            Place(*tile, i, count);
            if (auto* rect = object.GetComponent<platform::RectTransform>()) {
                rect->SetLocalScale({1.0f, 1.0f, 0.0f});
            }
            // The tile is given its star number counted from 1, while the row is indexed from 0.
            tile->Init(track, star + 1, false, 0);
            row[static_cast<size_t>(star)] = tile;
        }
    }
}

void AchievementMenu::OnEnabled() {
    if (const AccountData* account = AccountData::Instance.Get()) {
        UpdateAllAchievements(account->SortedAchievements);
    }
}

void AchievementMenu::UpdateAllAchievements(
    const std::vector<std::pair<int32_t, int32_t>>& sequence) {
    // Init must come first: it fills the rows that Tile searches, and it writes count, which is
    // set anew just below.
    if (!initialized) {
        Init();
    }
    count = static_cast<int32_t>(sequence.size());
    if (platform::RectTransform* content = Content.Get()) {
        content->SetSizeDelta({static_cast<float>(count * achievementWidth), kContentHeight});
    }
    // Here i is the place in the row and starIndex the star within its track. An entry without a
    // tile is passed over but keeps its place, leaving a gap one tile wide.
    for (int32_t i = 0; i < count; ++i) {
        const auto& [track, starIndex] = sequence[static_cast<size_t>(i)];
        if (Achievement* tile = Tile(track, starIndex)) {
            Place(*tile, i, count);
        }
    }
    const AccountData* account = AccountData::Instance.Get();
    for (const AchievementType track : kTracks) {
        const int32_t collected = account != nullptr ? account->GetCollectedStars(track) : 0;
        const auto t = static_cast<int32_t>(track);
        for (int32_t j = 0; j < static_cast<int32_t>(achievements[static_cast<size_t>(t)].size());
             ++j) {
            // With 3 stars collected, tiles 0 to 2 are unlocked, tile 3 is shown locked as the
            // next goal and the rest are hidden. When the track is complete there is no tile at
            // that next index, so only earned stars appear.
            UpdateAchievement(track, j, j < collected);
            if (Achievement* tile = Tile(t, j)) {
                tile->gameObject().SetActive(j <= collected);
            }
        }
    }
}

// starNumber is the index from 0 here, unlike the number from 1 that Init passes to the tile.
void AchievementMenu::UpdateAchievement(AchievementType achievementType, int32_t starNumber,
                                        bool unlocked) {
    if (Achievement* tile = Tile(static_cast<int32_t>(achievementType), starNumber)) {
        tile->UpdateUnlock(unlocked);
    }
}

void AchievementMenu::Show() {
    Menu::Show();
    if (platform::Text* title = achievementsText.Get()) {
        title->SetText(Localized(LocalizedString::ACHIEVEMENTS));
    }
    // Both fields are reset before OnUpdate is called, so the row takes its first step at once and
    // does not appear at its old position. With reduced motion this single call already completes
    // the sweep.
    scrollProgress = 0.0f;
    autoAnimateScroll = true;
    OnUpdate();
    ShowRecentRuns();
}

namespace {

// A kept run's fault as the player reads it: the heading of the rule it broke, in the
// player's language; a name this game does not know is shown as it was stored.
std::string FaultHeading(const std::string& stored) {
    const auto& names = kDangerTypeNames;
    const auto found = std::find(names.begin(), names.end(), stored);
    if (found == names.end()) {
        return stored;
    }
    // The position in the name list is used as the enum value, so kDangerTypeNames has to follow
    // the order of DangerType.
    const auto fault = static_cast<DangerType>(found - names.begin());
    for (const TutorialMenu::Rule& rule : TutorialMenu::kRules) {
        if (rule.fault == fault) {
            const std::string& text = Localized(rule.text);
            // Keeps the text up to its first line break. Without one, find returns npos and substr
            // gives the whole text.
            return text.substr(0, text.find('\n'));
        }
    }
    // A known fault that no tutorial rule covers is shown under its stored name too.
    return stored;
}

}  // namespace

void AchievementMenu::ShowRecentRuns() {
    platform::Text* label = recentRuns.Get();
    if (label == nullptr) {
        return;
    }
    const std::vector<ArchivedRun> runs = RunArchive::List();
    label->gameObject().SetActive(!runs.empty());
    if (runs.empty()) {
        return;
    }
    std::string text = Localized(LocalizedString::RECENT_RUNS);
    // Runs are taken from the front in the order List returns them, at most kRecentRunsShown of
    // them.
    for (size_t i = 0; i < runs.size() && i < static_cast<size_t>(kRecentRunsShown); ++i) {
        const ArchivedRun& run = runs[i];
        // "2027-01-01T20:30:00Z" shown as "2027-01-01 20:30".
        const std::string date = run.date.size() >= 16
                                     ? run.date.substr(0, 10) + " " + run.date.substr(11, 5)
                                     : run.date;
        text += "\n" + date + "   " +
                GameState::ConvertDistanceToString(static_cast<int32_t>(run.distance)) + "   " +
                FaultHeading(run.fault);
    }
    label->SetText(text);
}

void AchievementMenu::OnUpdate() {
    Menu::OnUpdate();
    if (!autoAnimateScroll) {
        return;
    }
    // With reduced motion the row stands at its end at once instead of sweeping there.
    scrollProgress +=
        PlayerOptions::Current().reducedMotion ? 1.0f : 2.0f * platform::Time::unscaledDeltaTime();
    // Progress grows by 2 per second of unscaled time, so slowing or pausing the game's time scale
    // does not hold it up. Frames of 0.3 seconds give 0.6 and then 1.2, which is cut to 1. The
    // final position is still written below; after that the early return leaves the row to the
    // player's own scrolling.
    if (scrollProgress >= 1.0f) {
        scrollProgress = 1.0f;
        autoAnimateScroll = false;
    }
    platform::ScrollRect* view = ScrollView.Get();
    if (view == nullptr) {
        return;
    }
    // When the view has a scrollbar the position is set through it; otherwise the view is moved
    // directly.
    if (platform::Scrollbar* bar = view->horizontalScrollbar()) {
        bar->SetValue(scrollProgress);
    } else {
        view->SetHorizontalNormalizedPosition(scrollProgress);
    }
}

}  // namespace game
