#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "game_flow/stars_account.h"
#include "game_types/achievement_type.h"
#include "localization/localized_string.h"
#include "localization/saved_language.h"
#include "platform/component.h"
#include "platform/date_time.h"
#include "platform/ref.h"

namespace game {

// The player's progress record: stars of the three tracks with the moment each was earned,
// the cars they unlock, the selected car and colours, and the stored settings. It loads
// everything from the preference store when created and writes every change at once.
//
// Star index: 0-based, indexes the per-track arrays. Star number: 1-based (0 = no star),
// indexes the threshold tables; star index i is star number i + 1.
class AccountData : public StarsAccount {
public:
    using AchievementKey = std::pair<int32_t, int32_t>;  // (track value, star index)

    static inline platform::Ref<AccountData> Instance;

    // Highest values handed in since the application started; never stored.
    float bestDistance = 0.0f;
    float bestScore = 0.0f;
    float bestTime = 0.0f;
    int32_t distanceStars = 0;
    int32_t scoreStars = 0;
    int32_t timeStars = 0;
    int32_t unlockedCars = 0;  // number of the highest unlocked car; car 0 always is
    int32_t selectedCar = 0;
    std::vector<int32_t> selectedColor;  // colour number within each car's palette
    std::array<std::vector<bool>, kAchievementTrackCount> AchievementUnlocked;
    std::array<std::vector<platform::DateTime>, kAchievementTrackCount> AchievementUnlockDate;
    std::vector<AchievementKey> SortedAchievements;  // the achievement menu's tile order

    static constexpr int32_t maxDistanceStars = 10;
    static constexpr int32_t maxScoreStars = 10;
    static constexpr int32_t maxTimeStars = 10;
    static constexpr int32_t maxCarsToUnlock = 7;
    int32_t sumOfStars = 0;

    static constexpr std::string_view StarsKey = "stars";
    static constexpr std::string_view StarDateKey = "starDate";
    static constexpr std::string_view selectedCarKey = "selectedCar";
    static constexpr std::string_view selectedColorKey = "selectedColor";
    static constexpr std::string_view musicKey = "music";
    static constexpr std::string_view soundKey = "sound";
    static constexpr std::string_view languageKey = kSavedLanguageKey;
    // The renderer's own entry, which must survive the progress reset.
    static constexpr std::string_view materialUpgradeMarkerKey = "renderPipelineMaterialVersion";

    // Indexed by star number: metres, points, seconds.
    static constexpr std::array<int32_t, 11> distanceRequiredForStar{
        0, 50, 100, 150, 200, 350, 500, 1000, 2000, 4000, 6000};
    static constexpr std::array<int32_t, 11> scoreRequiredForStar{0,   50,   100,  200,  350, 500,
                                                                  850, 1000, 2000, 3500, 5000};
    static constexpr std::array<int32_t, 11> timeRequiredForStar{0,   10,  90,  230,  300, 510,
                                                                 600, 750, 930, 1080, 1500};

    // Threshold queries; star numbers are clamped to 0..10.
    static int32_t DistanceRequiredForStar(int32_t number);
    static int32_t ScoreRequiredForStar(int32_t number);
    static int32_t TimeRequiredForStar(int32_t number);
    static int32_t ValueRequiredForStar(AchievementType achievementType, int32_t starNumber);
    static int32_t ValueRequiredForMaxStars(AchievementType achievementType);
    static int32_t StarsProvidedByDistance(int32_t distance);
    static int32_t StarsProvidedByScore(int32_t Score);
    static int32_t StarsProvidedByTime(int32_t Time);
    static int32_t StarsProvidedByValue(AchievementType achievementType, int32_t value);
    static int32_t DistanceRequiredForNextStar(int32_t currentDistance);
    static int32_t ScoreRequiredForNextStar(int32_t currentScore);
    static int32_t TimeRequiredForNextStar(int32_t currentTime);
    // The larger of the next threshold above the value and the threshold of the next star
    // still to collect.
    int32_t ValueRequiredForNextStar(AchievementType achievementType, int32_t value) const;
    int32_t ValueRequiredForNextStar(AchievementType achievementType) const;
    int32_t GetCollectedStars(AchievementType achievementType) const override;
    static int32_t GetMaxStars(AchievementType achievementType);
    static int32_t MaximumNumberOfStars();
    int32_t CollectedStarsInAll() const override { return sumOfStars; }
    int32_t StarsToCollectInAll() const override { return MaximumNumberOfStars(); }

    // Awarding stars. A run under slower traffic earns at most
    // PlayerOptions::kSlowerTrafficStars on each track and raises a best value at most to that
    // star's threshold, so a later run at full speed can still earn the stars above; nothing
    // already earned is taken away.
    void ApplyNewScore(float distance, float score, float time, bool slowerTraffic) override;
    using StarsAccount::ApplyNewScore;  // a run at full speed
    void SetNewDistance(float distance, bool slowerTraffic = false);
    void SetNewScore(float score, bool slowerTraffic = false);
    void SetNewTime(float time, bool slowerTraffic = false);
    // The most stars a run may bring on the track.
    static int32_t StarCapOf(AchievementType achievementType, bool slowerTraffic);
    void AddDistanceStar();
    void AddScoreStar();
    void AddTimeStar();
    void StarPlusPlus();
    // Stores the star's moment, then raises the track's stored count to include it (never
    // lowers it), and shows its pop-up.
    void UnlockAchievement(AchievementType achievementType, int32_t stars);
    void UnlockAchievement(AchievementType achievementType, int32_t stars,
                           const platform::DateTime& date);
    void RecalculateSumOfStars() override;
    // 5 per car for cars 0..6; 100, never reached, for any other number.
    static int32_t StarsRequiredForCar(int32_t carNumber);
    // Into list, which keeps its storage (OnCreated reserves room for every star).
    void SortAchievements(std::vector<AchievementKey>& list) const;
    int32_t CompareAchievementsTimes(const AchievementKey& x, const AchievementKey& y) const;

    // Car and colour selection. Car numbers outside 0..6 are ignored by the setters and read
    // as colour 0 by the getters.
    int32_t GetSelectedCar() const { return selectedCar; }
    int32_t SelectedCar() const override { return selectedCar; }
    void SetSelectedCar(int32_t value);
    int32_t GetSelectedColorNumber(int32_t carIndex) const;
    int32_t GetSelectedColorNumber() const { return GetSelectedColorNumber(selectedCar); }
    void SetSelectedColorNumber(int32_t carNumber, int32_t value);
    void SetSelectedColorNumber(int32_t value) { SetSelectedColorNumber(selectedCar, value); }
    glm::vec4 GetCarColor(int32_t carIndex) const;
    glm::vec4 GetSelectedColor() const { return GetCarColor(selectedCar); }

    // Settings: stored, then written into the audio manager and the string table.
    void SetMusic(bool value);
    void SetSound(bool value);
    void SetLanguage(Language value);

    // Loading, in the order creation runs it. Loading only reads; a counted star whose moment
    // is missing or does not parse counts as earned now (logged once per record), and those
    // moments are stored together once creation has loaded everything.
    void LoadAchievements();
    void LoadSelectedCar();
    void LoadAllSelectedColors();
    void LoadSelectedColor(int32_t carNumber);
    void LoadMusic();
    void LoadSound();
    // Reads only the store, so the splash can speak the stored language before this record exists.
    static void LoadLanguage();

    static std::string GetStarDateKey(int32_t achievementIndex, int32_t starIndex);
    static std::string GetStarsKey(int32_t achievementIndex);
    static bool IsCarNumber(int32_t carNumber) {
        return carNumber >= 0 && carNumber < maxCarsToUnlock;
    }

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    int32_t& StarsOf(AchievementType achievementType);
    void AddStar(AchievementType achievementType);
    void RaiseBest(AchievementType achievementType, float& best, float value, bool slowerTraffic);
    bool RecordStar(AchievementType achievementType, int32_t stars, const platform::DateTime& date);
    void ResetStoreKeepingMarker();

    bool unparsableDateLogged_ = false;
    std::vector<std::pair<std::string, std::string>> repairedMoments_;
};

}  // namespace game
