#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "game_types/achievement_type.h"
#include "game_types/danger_type.h"
#include "game_types/fault_kind.h"
#include "game_flow/run_recording.h"
#include "localization/localized_string.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace platform {
class Text;
}

namespace game {

// The state of the current run: its counters, the stars owned when it began, and the text
// formats every screen uses for distances, scores and times. Road objects act only while
// isPlaying is set.
class GameState : public platform::Component {
public:
    // The last one created; never cleared.
    static inline platform::Ref<GameState> Instance;

    int32_t gameId = 0;  // runs started since the scene loaded
    bool isPlaying = false;
    platform::Ref<platform::Text> distanceText;
    platform::Ref<platform::Text> scoreText;
    platform::Ref<platform::Text> timeText;
    platform::Ref<platform::Text> FPSText;
    std::vector<float> FPSTimes;  // game-clock stamps of the frames of the last second
    int32_t startingDistanceStars = 0;
    int32_t startingScoreStars = 0;
    int32_t startingTimeStars = 0;
    float distance = 0.0f;  // world units, shown as metres
    float score = 0.0f;
    float time = 0.0f;  // seconds of game time
    // The fault that ended the last run (NoDanger while none has); what the replay reports.
    DangerType lastDangerType = DangerType::NoDanger;
    // How that fault came about, where its lesson depends on it.
    FaultKind lastFaultKind = FaultKind::Unspecified;
    // The run is the drive shown behind the starting screen: it earns and saves nothing, and
    // its end is silent and shows no summary.
    bool attract = false;
    // Slower traffic was on at some moment of this run: its stars stop at the slower tier.
    bool slowerTrafficRun = false;
    // The run is the last one played again (Watch again): it earns, saves and records nothing,
    // and its fault hands the frames back to the one who watches.
    bool watching = false;
    // Where the fault that ended the run happened, where the one who raised it knows.
    std::optional<glm::vec3> faultPlace;
    // The player's last run, recorded as it is played.
    RunRecording recording;

    // True while a run is in progress in the scene's run state (false without one).
    static bool IsPlaying();

    // Run by NewGame once the counters are reset. The player's input, on a floor above, sets
    // it when created: a new run must not begin with a pedal still held from the screen that
    // started it.
    static inline void (*releaseHeldInput)() = nullptr;
    // A kept run played again: the generator its run began with, which the next NewGame
    // takes in place of the game's own, once.
    static inline std::optional<platform::SeededRandom> keptRunRandom;

    void NewGame();
    // Starts the drive behind the starting screen: counters at 0, no run counted.
    void NewAttractDrive();
    // Starts the last run again, to be watched: as NewGame, but nothing is counted or recorded.
    void NewWatchedDrive();
    void EndGame(DangerType dangerType, FaultKind kind = FaultKind::Unspecified);
    // The player left the run: it stops without a fault, a sound or a summary.
    void LeaveRun();
    void AddDistance(float delta);
    void AddScore(float delta);
    void AddTime(float delta);
    void ApplyNewScore();
    int32_t GetStartingsStars(AchievementType achievementType) const;

    static std::string ConvertDistanceToString(int32_t distance, bool details = true);
    static std::string ConvertScoreToString(int32_t score, bool details = true);
    static std::string ConvertTimeToString(int32_t time);
    // No text for a value outside the three tracks.
    static std::optional<std::string> ConvertAchievementValueToString(
        AchievementType achievementType, int32_t value, bool details = true);

    // The texts of the fault's message, as numbered in the string table's order, that fit the
    // way it came about; empty where every text fits.
    static std::span<const int32_t> FittingMessages(DangerType dangerType, FaultKind kind);
    // The fault's message in the current language, drawn at random among those that fit; the
    // error text for a fault without a message.
    // The summary's message for the fault, or none for a run that ended without one.
    static std::optional<LocalizedString> LoseReasonString(DangerType dangerType);
    static const std::string& LoseMessage(DangerType dangerType, FaultKind kind);

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    void CountFrame();
};

}  // namespace game
