#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game_types/achievement_type.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui/rect_transform.h"
#include "progression/achievement.h"

namespace game {

// Newly earned stars slide in one after another at the top-right corner of the menu
// manager's pop-up area, on real time, so they finish even while the game is paused. With
// reduced motion each stands in its place for its whole time instead of sliding.
class AchievementPopUpManager : public platform::Component {
public:
    // Set when the first frame starts, so stars loaded at start-up show no pop-up.
    static inline platform::Ref<AchievementPopUpManager> Instance;

    static constexpr float kHiddenX = 200.0f;
    static constexpr float kShownX = -200.0f;
    static constexpr float kQueuedY = -300.0f;
    static constexpr float kShownY = -390.0f;
    // Tiles kept ready in the pool: the stars one moment of play can earn together.
    static constexpr int32_t kWarmTiles = 3;
    // Pop-ups queued at once before the queue grows.
    static constexpr size_t kQueueRoom = 16;

    std::vector<platform::Ref<Achievement>> achievements;  // the queue; the first is on screen
    platform::Ref<platform::RectTransform> temp;           // the rectangle of the one on screen
    float timer = 0.0f;                                    // seconds the first has been shown
    float displayTime = 2.0f;                              // seconds one pop-up lasts

    // Queues a pop-up for star number stars of the track.
    void CreatePopUp(AchievementType achievementType, int32_t stars);
    // Where the pop-up on screen stands after it has been shown for timer seconds; still, it
    // stands where a sliding one rests.
    static float PopUpX(float timer, float displayTime, bool still = false);

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
