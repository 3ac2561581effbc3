#include "game_flow/game_state.h"

#include <string>

namespace game {

bool GameState::IsPlaying() {
    const GameState* state = Instance.Get();
    return state != nullptr && state->isPlaying;
}

// STAND-IN block: owned by run; replaced at merge.
int32_t GameState::GetStartingsStars(AchievementType achievementType) const {
    switch (achievementType) {
        case AchievementType::distance:
            return startingDistanceStars;
        case AchievementType::score:
            return startingScoreStars;
        case AchievementType::time:
            return startingTimeStars;
    }
    return 0;
}

std::string GameState::ConvertDistanceToString(int32_t distance, bool details) {
    if (distance < 10000) {
        return std::to_string(distance) + "m";
    }
    std::string text = std::to_string(distance / 1000);
    if (details) {
        text += "." + std::to_string(distance / 100 % 10);
    }
    return text + "km";
}

std::string GameState::ConvertScoreToString(int32_t score, bool details) {
    if (score < 10000) {
        return std::to_string(score) + (details ? "pkt" : "");
    }
    std::string text = std::to_string(score / 1000);
    if (details) {
        return text + "." + std::to_string(score / 100 % 10) + "k pkt";
    }
    return text + "k";
}

std::string GameState::ConvertTimeToString(int32_t time) {
    const int32_t seconds = time % 60;
    const int32_t minutes = time / 60;
    const std::string twoDigitSeconds = (seconds < 10 ? "0" : "") + std::to_string(seconds);
    if (time < 3600) {
        return std::to_string(minutes) + ":" + twoDigitSeconds;
    }
    const int32_t minutesInHour = minutes % 60;
    return std::to_string(minutes / 60) + ":" + (minutesInHour < 10 ? "0" : "") +
           std::to_string(minutesInHour) + ":" + twoDigitSeconds;
}

std::string GameState::ConvertAchievementValueToString(AchievementType achievementType,
                                                       int32_t value, bool details) {
    switch (achievementType) {
        case AchievementType::distance:
            return ConvertDistanceToString(value, details);
        case AchievementType::score:
            return ConvertScoreToString(value, details);
        case AchievementType::time:
            return ConvertTimeToString(value);
    }
    return {};
}
// End of the STAND-IN block.

void GameState::OnCreated() {
    Instance = this;
}

}  // namespace game
