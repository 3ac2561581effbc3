/*
 * Keeps the counters of a run from its start to its end and turns them into text for the screens.
 * The three ways to start a drive set the attract and watching flags, and those decide later
 * whether EndGame and ApplyNewScore do their work or return early. While a recording is open,
 * OnFrame feeds it the frame's clock step and input; EndGame adds the last frame, closes it and
 * passes it to the archive before the menus take over. The remaining functions choose a fault's
 * message and format numbers.
 */
#include "game_flow/game_state.h"

#include <array>
#include <cstdio>

#include "audio/audio_manager.h"
#include "game_flow/menu_manager.h"
#include "game_flow/stars_account.h"
#include "game_flow/run_archive.h"
#include "game_flow/watch_again.h"
#include "localization/localization_manager.h"
#include "options/player_options.h"
#include "platform/field_reader.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// The list of stamps needs no new memory until it holds more than 512 of them.
constexpr size_t kFpsReserve = 512;

// Digits of the integer part of value / 1000 and its tenths digit, both truncated.
std::string Thousands(int32_t value, bool details, const char* unit, const char* detailedUnit) {
    char buffer[32];
    const int32_t thousands = value / 1000;
    if (details) {
        // For 12345 this gives 12 and (123 % 10) = 3, so "12.3" and the unit; 12399 gives the
        // same, as nothing is rounded up.
        std::snprintf(buffer, sizeof buffer, "%d.%d%s", thousands, (value / 100) % 10,
                      detailedUnit);
    } else {
        std::snprintf(buffer, sizeof buffer, "%d%s", thousands, unit);
    }
    return buffer;
}

// A label that is not there is skipped, so the counters also work in a scene without texts.
void Write(const platform::Ref<platform::Text>& label, const std::string& text) {
    if (platform::Text* shown = label.Get()) {
        shown->SetText(text);
    }
}

}  // namespace

bool GameState::IsPlaying() {
    const GameState* state = Instance.Get();
    return state != nullptr && state->isPlaying;
}

void GameState::ReadFields(platform::FieldReader& fields) {
    fields.Read("distanceText", distanceText);
    fields.Read("scoreText", scoreText);
    fields.Read("timeText", timeText);
    fields.Read("FPSText", FPSText);
}

void GameState::OnCreated() {
    Instance = this;
    FPSTimes.reserve(kFpsReserve);
}

void GameState::OnFrame() {
    CountFrame();
    if (recording.recording()) {
        recording.Frame(platform::Time::frameCount(), platform::Time::deltaTime(),
                        platform::Input::State());
    }
}

void GameState::CountFrame() {
    const float now = platform::Time::time();
    FPSTimes.push_back(now);
    size_t aged = 0;
    // Stamps are added in time order, so the aged ones all lie at the front and the search can
    // stop at the first young one. At 5.0 a stamp of 3.9 goes, while one of exactly 4.0 stays.
    while (aged < FPSTimes.size() && FPSTimes[aged] + 1.0f < now) {
        ++aged;
    }
    FPSTimes.erase(FPSTimes.begin(), FPSTimes.begin() + static_cast<std::ptrdiff_t>(aged));
    // Twenty digits of a 64-bit count, "fps" and the closing zero fill these 24 bytes exactly.
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%zufps", FPSTimes.size());
    if (platform::Text* label = FPSText.Get()) {
        label->SetText(buffer);
    }
}

void GameState::NewGame() {
    isPlaying = true;
    attract = false;
    watching = false;
    faultPlace.reset();
    // The kept generator has to be in place before the recording begins, since the recording is
    // given the generator's state as the start of the run.
    if (keptRunRandom) {
        platform::Random::Default() = *keptRunRandom;
        keptRunRandom.reset();
    }
    const StarsAccount* account = StarsAccount::Instance.Get();
    recording.Begin(platform::Random::Default(), platform::Time::frameCount(),
                    platform::Time::deltaTime(),
                    RunSettings::Current(account != nullptr ? account->SelectedCar() : 0));
    ++gameId;
    // Without an account the car is number 0 and the starting stars keep the values they had.
    if (account != nullptr) {
        startingDistanceStars = account->GetCollectedStars(AchievementType::distance);
        startingScoreStars = account->GetCollectedStars(AchievementType::score);
        startingTimeStars = account->GetCollectedStars(AchievementType::time);
    }
    // Only the numbers are reset here; the labels follow with the next AddDistance, AddScore and
    // AddTime.
    distance = 0.0f;
    score = 0.0f;
    time = 0.0f;
    lastDangerType = DangerType::NoDanger;
    slowerTrafficRun = PlayerOptions::Current().slowerTraffic;
    if (releaseHeldInput != nullptr) {
        releaseHeldInput();
    }
}

// Leaves gameId, the starting stars, the recording and slowerTrafficRun as they were, and does not
// take keptRunRandom, which stays for the next NewGame.
void GameState::NewWatchedDrive() {
    isPlaying = true;
    attract = false;
    watching = true;
    faultPlace.reset();
    distance = 0.0f;
    score = 0.0f;
    time = 0.0f;
    lastDangerType = DangerType::NoDanger;
    if (releaseHeldInput != nullptr) {
        releaseHeldInput();
    }
}

void GameState::NewAttractDrive() {
    isPlaying = true;
    attract = true;
    watching = false;
    recording.Clear();
    distance = 0.0f;
    score = 0.0f;
    time = 0.0f;
    lastDangerType = DangerType::NoDanger;
}

// The run is marked as stopped and the fault stored before the early returns, so an attract or
// watched drive leaves its fault in lastDangerType too.
void GameState::EndGame(DangerType dangerType, FaultKind kind) {
    isPlaying = false;
    lastDangerType = dangerType;
    lastFaultKind = kind;
    if (attract) {
        return;
    }
    if (watching) {
        WatchAgain::Instance().OnFault();
        return;
    }
    // The fault's own frame is the recording's last.
    recording.Frame(platform::Time::frameCount(), platform::Time::deltaTime(),
                    platform::Input::State());
    // A second fault in the same frame names itself on the summary, but the run is kept once.
    if (recording.End()) {
        RunArchive::Keep(recording, distance, dangerType);
    }
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlayUIGameOver();
    }
    // This comes last because the summary may open inside the call, when the fault view's length
    // is zero; by then the recording is closed and kept.
    if (MenuManager* menus = MenuManager::Instance.Get()) {
        menus->ShowFaultView(dangerType);
    }
}

// The last fault and the counters stay readable after the run is left; the next start resets them.
void GameState::LeaveRun() {
    isPlaying = false;
    attract = false;
    watching = false;
}

// The sum keeps its fraction and only the shown value is cut to whole units, so small steps of a
// frame are not lost.
void GameState::AddDistance(float delta) {
    distance += delta;
    Write(distanceText, ConvertDistanceToString(static_cast<int32_t>(distance)));
}

void GameState::AddScore(float delta) {
    score += delta;
    // The 0.001 keeps a sum such as 9.9999 from showing as 9.
    Write(scoreText, ConvertScoreToString(static_cast<int32_t>(score + 0.001f)));
}

void GameState::AddTime(float delta) {
    time += delta;
    Write(timeText, ConvertTimeToString(static_cast<int32_t>(time)));
}

void GameState::ApplyNewScore() {
    if (attract || watching) {
        return;
    }
    // Switched on in the pause, it counts for the whole run: its cars are already slower.
    slowerTrafficRun = slowerTrafficRun || PlayerOptions::Current().slowerTraffic;
    if (StarsAccount* account = StarsAccount::Instance.Get()) {
        account->ApplyNewScore(distance, score, time, slowerTrafficRun);
    }
}

// The tables are static, so the returned span stays valid after the call.
std::span<const int32_t> GameState::FittingMessages(DangerType dangerType, FaultKind kind) {
    // Numbered as the texts stand in content/strings.csv under the fault's key.
    static constexpr int32_t kCrashRearEnd[] = {0, 2};
    static constexpr int32_t kCrashLaneChange[] = {1, 3};
    static constexpr int32_t kCrashOncoming[] = {4, 5};
    // The zone where stopping is a fault lies between the stop lines of a traffic light.
    static constexpr int32_t kStoppedBetweenStopLines[] = {1, 2};
    switch (dangerType) {
        case DangerType::CollisionWithCar:
            switch (kind) {
                case FaultKind::RearEnd:
                    return kCrashRearEnd;
                case FaultKind::LaneChange:
                    return kCrashLaneChange;
                case FaultKind::Oncoming:
                    return kCrashOncoming;
                case FaultKind::Unspecified:
                    // This leaves the inner switch only and ends at the empty result below it,
                    // which sends LoseMessage to the whole set of texts.
                    break;
            }
            return {};
        case DangerType::StoppingBetweenLines:
            return kStoppedBetweenStopLines;
        default:
            return {};
    }
}

// There is no default case, so a compiler that checks switches over enums can report a new fault
// that has no message yet.
std::optional<LocalizedString> GameState::LoseReasonString(DangerType dangerType) {
    switch (dangerType) {
        case DangerType::CollisionWithCar:
            return LocalizedString::GAME_OVER_CRASH;
        case DangerType::OvertakingOnDoubleContinous:
            return LocalizedString::GAME_OVER_OVERTAKING;
        case DangerType::HittingRailBlockade:
            return LocalizedString::GAME_OVER_CROSSING_CRASH;
        case DangerType::Rails:
            return LocalizedString::GAME_OVER_CROSSING_STOPPING;
        case DangerType::CrossingRedLight:
            return LocalizedString::GAME_OVER_TRAFFIC_LIGHTS;
        case DangerType::NotStoppingBeforeRails:
            return LocalizedString::GAME_OVER_STOP_SIGN;
        case DangerType::CrossingLineDuringDanger:
            return LocalizedString::GAME_OVER_CROSSED_LINE;
        case DangerType::StoppingBetweenLines:
            return LocalizedString::GAME_OVER_STOPPING_BETWEEN_LINES;
        case DangerType::NoDanger:
            break;
    }
    return std::nullopt;
}

// The result is a reference and not a copy; a caller that wants to keep the text must copy it.
const std::string& GameState::LoseMessage(DangerType dangerType, FaultKind kind) {
    const std::optional<LocalizedString> id = LoseReasonString(dangerType);
    const LocalizationManager* strings = LocalizationManager::Instance.Get();
    if (!id || strings == nullptr) {
        return LocalizationManager::ErrorText();
    }
    const std::span<const std::string> texts = strings->GetVariants(*id);
    // Only those that fit and that the table has; a table short of them falls back on all.
    std::array<int32_t, 8> fitting{};
    size_t count = 0;
    for (const int32_t index : FittingMessages(dangerType, kind)) {
        // With five variants in the table, an oncoming crash keeps index 4 and drops 5, so one
        // text is left and it is returned without a draw.
        if (index < static_cast<int32_t>(texts.size()) && count < fitting.size()) {
            fitting[count++] = index;
        }
    }
    if (count == 0) {
        return strings->GetString(*id);
    }
    if (count == 1) {
        return texts[static_cast<size_t>(fitting[0])];
    }
    // The number drawn is a position in fitting, not in texts: for a rear-end crash with both
    // texts present, 1 leads to fitting[1], which is 2, and so to texts[2].
    const int32_t drawn = platform::Random::Range(0, static_cast<int32_t>(count));
    return texts[static_cast<size_t>(fitting[static_cast<size_t>(drawn)])];
}

int32_t GameState::GetStartingsStars(AchievementType achievementType) const {
    switch (achievementType) {
        case AchievementType::distance:
            return startingDistanceStars;
        case AchievementType::score:
            return startingScoreStars;
        case AchievementType::time:
            return startingTimeStars;
    }
    // Reached only by a value outside the three tracks.
    return 0;
}

// 9999 gives "9999m"; from 10000 on the kilometres take over, so 12345 gives "12.3km" with details
// and "12km" without.
std::string GameState::ConvertDistanceToString(int32_t distance, bool details) {
    if (distance < 10000) {
        return std::to_string(distance) + "m";
    }
    return Thousands(distance, details, "km", "km");
}

// 9999 gives "9999pkt" with details and "9999" without; 12345 gives "12.3k pkt" and "12k".
std::string GameState::ConvertScoreToString(int32_t score, bool details) {
    if (score < 10000) {
        return details ? std::to_string(score) + "pkt" : std::to_string(score);
    }
    return Thousands(score, details, "k", "k pkt");
}

// 75 gives "1:15" and 3599 gives "59:59". From a full hour on the minutes are split again: 3725 is
// 62 minutes and 5 seconds, shown as "1:02:05".
std::string GameState::ConvertTimeToString(int32_t time) {
    char buffer[32];
    const int32_t seconds = time % 60;
    const int32_t minutes = time / 60;
    if (time < 3600) {
        std::snprintf(buffer, sizeof buffer, "%d:%02d", minutes, seconds);
    } else {
        std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", minutes / 60, minutes % 60, seconds);
    }
    return buffer;
}

// Time has one format only, so details has no effect on it.
std::optional<std::string> GameState::ConvertAchievementValueToString(
    AchievementType achievementType, int32_t value, bool details) {
    switch (achievementType) {
        case AchievementType::distance:
            return ConvertDistanceToString(value, details);
        case AchievementType::score:
            return ConvertScoreToString(value, details);
        case AchievementType::time:
            return ConvertTimeToString(value);
    }
    return std::nullopt;
}

}  // namespace game
