#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "game_flow/menu.h"
#include "game_types/achievement_type.h"
#include "platform/ref.h"

namespace platform {
class RectTransform;
class ScrollRect;
class Text;
}  // namespace platform

namespace game {

class Achievement;

// The row of star tiles: every star earned so far, oldest first, then the next star of each
// unfinished track. The thirty tiles are built once; showing the screen only rearranges,
// recolours, shows and hides them, then sweeps the row to its right end in half a second of
// real time.
class AchievementMenu : public Menu {
public:
    static constexpr int32_t achievementWidth = 450;  // between neighbouring tiles
    static constexpr float kTileY = -90.0f;
    static constexpr float kContentHeight = 300.0f;

    platform::Ref<platform::Text> achievementsText;
    // The last runs kept (date, distance, fault), the newest first; hidden while none is.
    platform::Ref<platform::Text> recentRuns;
    static constexpr int32_t kRecentRunsShown = 3;
    platform::Ref<platform::ScrollRect> ScrollView;
    platform::Ref<platform::RectTransform> Content;
    int32_t count = 0;  // tiles laid out by the last layout
    // [track][star index]
    std::array<std::vector<platform::Ref<Achievement>>, kAchievementTrackCount> achievements;
    float scrollProgress = 0.0f;  // 0 to 1: the automatic sweep
    bool autoAnimateScroll = false;

    // Where the tile at row position i of n stands: centred on the content's origin.
    static float TileX(int32_t i, int32_t n);

    void Init() override;
    void UpdateAllAchievements(const std::vector<std::pair<int32_t, int32_t>>& sequence);
    void UpdateAchievement(AchievementType achievementType, int32_t starNumber, bool unlocked);
    void Show() override;
    void ShowRecentRuns();
    void OnUpdate() override;

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnEnabled() override;

private:
    Achievement* Tile(int32_t track, int32_t starIndex) const;
    void Place(Achievement& tile, int32_t i, int32_t n) const;
};

}  // namespace game
