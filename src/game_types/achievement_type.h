#pragma once

#include <cstdint>

namespace game {

// The three star tracks; the value indexes every per-track array.
enum class AchievementType : int32_t { distance = 0, score = 1, time = 2 };

constexpr int32_t kAchievementTrackCount = 3;

constexpr bool IsAchievementTrack(AchievementType type) {
    const auto value = static_cast<int32_t>(type);
    return value >= 0 && value < kAchievementTrackCount;
}

}  // namespace game
