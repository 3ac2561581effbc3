/*
 * Turns distances, scores and times into stars, records when each was earned, and derives the star
 * total, the unlocked cars and the order of the achievement tiles. A new value passes through
 * RaiseBest and AddStar to UnlockAchievement, which writes memory, then the store, then shows the
 * pop-up. Loading fills the same flags and dates through RecordStar, without pop-ups. Both ways
 * end in RecalculateSumOfStars, which has to run after the counts and flags have changed.
 */
#include "progression/account_data.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "audio/audio_manager.h"
#include "game_flow/menu_manager.h"
#include "options/player_options.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "progression/achievement_pop_up_manager.h"

namespace game {

namespace {

using Thresholds = std::array<int32_t, 11>;

// Star number 12 reads entry 10 and -1 reads entry 0.
int32_t Clamped(const Thresholds& table, int32_t number) {
    return table[static_cast<size_t>(
        std::clamp(number, 0, static_cast<int32_t>(table.size()) - 1))];
}

// Relies on the table rising: the last threshold met gives the count. A distance of 120 meets 50
// and 100 but not 150, so it brings two stars; below 50 it brings none.
int32_t StarsProvided(const Thresholds& table, int32_t maxStars, int32_t value) {
    int32_t stars = 0;
    for (int32_t number = 1; number <= maxStars; ++number) {
        if (value >= table[static_cast<size_t>(number)]) {
            stars = number;
        }
    }
    return stars;
}

// Strictly above: at exactly 100 metres the answer is 150. Past the last threshold the last one is
// returned, so 7000 metres still gives 6000.
int32_t NextThresholdAbove(const Thresholds& table, int32_t maxStars, int32_t value) {
    for (int32_t number = 1; number <= maxStars; ++number) {
        if (table[static_cast<size_t>(number)] > value) {
            return table[static_cast<size_t>(number)];
        }
    }
    return table[static_cast<size_t>(maxStars)];
}

// Null for a value that is no track; callers turn that into 0. The tables are static, so the
// pointer stays valid.
const Thresholds* TableOf(AchievementType type) {
    switch (type) {
        case AchievementType::distance:
            return &AccountData::distanceRequiredForStar;
        case AchievementType::score:
            return &AccountData::scoreRequiredForStar;
        case AchievementType::time:
            return &AccountData::timeRequiredForStar;
    }
    return nullptr;
}

// This order decides which track StarPlusPlus fills first and the order in which tiles enter the
// sort.
constexpr std::array<AchievementType, kAchievementTrackCount> kTracks{
    AchievementType::distance, AchievementType::score, AchievementType::time};

}  // namespace

// ---- threshold queries ----

int32_t AccountData::DistanceRequiredForStar(int32_t number) {
    return Clamped(distanceRequiredForStar, number);
}
int32_t AccountData::ScoreRequiredForStar(int32_t number) {
    return Clamped(scoreRequiredForStar, number);
}
int32_t AccountData::TimeRequiredForStar(int32_t number) {
    return Clamped(timeRequiredForStar, number);
}

int32_t AccountData::ValueRequiredForStar(AchievementType achievementType, int32_t starNumber) {
    const Thresholds* table = TableOf(achievementType);
    return table != nullptr ? Clamped(*table, starNumber) : 0;
}

int32_t AccountData::ValueRequiredForMaxStars(AchievementType achievementType) {
    return ValueRequiredForStar(achievementType, GetMaxStars(achievementType));
}

int32_t AccountData::StarsProvidedByDistance(int32_t distance) {
    return StarsProvided(distanceRequiredForStar, maxDistanceStars, distance);
}
int32_t AccountData::StarsProvidedByScore(int32_t Score) {
    return StarsProvided(scoreRequiredForStar, maxScoreStars, Score);
}
int32_t AccountData::StarsProvidedByTime(int32_t Time) {
    return StarsProvided(timeRequiredForStar, maxTimeStars, Time);
}

int32_t AccountData::StarsProvidedByValue(AchievementType achievementType, int32_t value) {
    switch (achievementType) {
        case AchievementType::distance:
            return StarsProvidedByDistance(value);
        case AchievementType::score:
            return StarsProvidedByScore(value);
        case AchievementType::time:
            return StarsProvidedByTime(value);
    }
    return 0;
}

int32_t AccountData::DistanceRequiredForNextStar(int32_t currentDistance) {
    return NextThresholdAbove(distanceRequiredForStar, maxDistanceStars, currentDistance);
}
int32_t AccountData::ScoreRequiredForNextStar(int32_t currentScore) {
    return NextThresholdAbove(scoreRequiredForStar, maxScoreStars, currentScore);
}
int32_t AccountData::TimeRequiredForNextStar(int32_t currentTime) {
    return NextThresholdAbove(timeRequiredForStar, maxTimeStars, currentTime);
}

int32_t AccountData::ValueRequiredForNextStar(AchievementType achievementType,
                                              int32_t value) const {
    const Thresholds* table = TableOf(achievementType);
    if (table == nullptr) {
        return 0;
    }
    const int32_t aboveValue = NextThresholdAbove(*table, GetMaxStars(achievementType), value);
    // Stars are stored but best values are not, so either side can be ahead. With four distance
    // stars and a value of 120, the thresholds are 150 and 350, and 350 is returned. With two
    // stars and a value of 400, they are 500 and 150, and 500 is returned.
    return std::max(aboveValue, ValueRequiredForNextStar(achievementType));
}

int32_t AccountData::ValueRequiredForNextStar(AchievementType achievementType) const {
    // With all ten stars this asks for number 11, which is clamped to the tenth threshold.
    return ValueRequiredForStar(achievementType, GetCollectedStars(achievementType) + 1);
}

int32_t AccountData::GetCollectedStars(AchievementType achievementType) const {
    switch (achievementType) {
        case AchievementType::distance:
            return distanceStars;
        case AchievementType::score:
            return scoreStars;
        case AchievementType::time:
            return timeStars;
    }
    return 0;
}

int32_t AccountData::GetMaxStars(AchievementType achievementType) {
    switch (achievementType) {
        case AchievementType::distance:
            return maxDistanceStars;
        case AchievementType::score:
            return maxScoreStars;
        case AchievementType::time:
            return maxTimeStars;
    }
    // Zero makes AddStar stop at once for a value that is no track, before StarsOf's fallback to
    // the distance count could be raised.
    return 0;
}

int32_t AccountData::MaximumNumberOfStars() {
    return maxDistanceStars + maxScoreStars + maxTimeStars;
}

// ---- awarding stars ----

void AccountData::ApplyNewScore(float distance, float score, float time, bool slowerTraffic) {
    SetNewDistance(distance, slowerTraffic);
    SetNewScore(score, slowerTraffic);
    SetNewTime(time, slowerTraffic);
}

void AccountData::SetNewDistance(float distance, bool slowerTraffic) {
    RaiseBest(AchievementType::distance, bestDistance, distance, slowerTraffic);
}
void AccountData::SetNewScore(float score, bool slowerTraffic) {
    RaiseBest(AchievementType::score, bestScore, score, slowerTraffic);
}
void AccountData::SetNewTime(float time, bool slowerTraffic) {
    RaiseBest(AchievementType::time, bestTime, time, slowerTraffic);
}

int32_t AccountData::StarCapOf(AchievementType achievementType, bool slowerTraffic) {
    const int32_t maxStars = GetMaxStars(achievementType);
    return slowerTraffic ? std::min(maxStars, PlayerOptions::kSlowerTrafficStars) : maxStars;
}

// Raises one track's best value and awards each star between the current count and the new value.
// The best starts at 0 in every session while the count is loaded, so the loop goes on from the
// count and a star is not awarded twice.
void AccountData::RaiseBest(AchievementType achievementType, float& best, float value,
                            bool slowerTraffic) {
    const int32_t maxStars = StarCapOf(achievementType, slowerTraffic);
    if (slowerTraffic) {
        // Cutting the value also limits the best that is kept. With a cap of three stars, a
        // distance of 900 would count as 150.
        value =
            std::min(value, static_cast<float>(ValueRequiredForStar(achievementType, maxStars)));
    }
    // Written as a negation so that a value that is not a number is turned away as well.
    if (!(value > best)) {
        return;
    }
    best = value;
    int32_t& stars = StarsOf(achievementType);
    // AddStar raises the very count that stars refers to, which is what moves the loop on. From
    // one star, a distance of 160 adds the stars at 100 and 150 and stops before 200.
    while (stars < maxStars &&
           static_cast<float>(ValueRequiredForStar(achievementType, stars + 1)) <= value) {
        AddStar(achievementType);
    }
}

void AccountData::AddDistanceStar() {
    AddStar(AchievementType::distance);
}
void AccountData::AddScoreStar() {
    AddStar(AchievementType::score);
}
void AccountData::AddTimeStar() {
    AddStar(AchievementType::time);
}

void AccountData::AddStar(AchievementType achievementType) {
    int32_t& stars = StarsOf(achievementType);
    if (stars >= GetMaxStars(achievementType)) {
        return;
    }
    // The count before the increment is the 0-based index of the new star: with three stars held,
    // index 3 is unlocked as star number 4.
    UnlockAchievement(achievementType, stars);
    ++stars;
    // Comes after the flag, the date and the count are set, since the total and the tile order are
    // worked out from them.
    RecalculateSumOfStars();
}

// Gives one star to the first track that still has room: distance, then score, then time. With all
// thirty collected it does nothing.
void AccountData::StarPlusPlus() {
    for (const AchievementType track : kTracks) {
        if (GetCollectedStars(track) < GetMaxStars(track)) {
            AddStar(track);
            return;
        }
    }
}

int32_t& AccountData::StarsOf(AchievementType achievementType) {
    switch (achievementType) {
        case AchievementType::score:
            return scoreStars;
        case AchievementType::time:
            return timeStars;
        default:
            return distanceStars;  // only ever called with a track
    }
}

void AccountData::UnlockAchievement(AchievementType achievementType, int32_t stars) {
    UnlockAchievement(achievementType, stars, platform::DateTime::NowUtc());
}

void AccountData::UnlockAchievement(AchievementType achievementType, int32_t stars,
                                    const platform::DateTime& date) {
    // A star that memory refuses is neither stored nor announced.
    if (!RecordStar(achievementType, stars, date)) {
        return;
    }
    const auto trackNumber = static_cast<int32_t>(achievementType);
    // The moment first: a process killed between the two writes then leaves an unused moment
    // beyond the count, never a counted star without its moment.
    platform::Preferences::SetString(GetStarDateKey(trackNumber, stars),
                                     platform::DateTime::Format(date));
    // The stored value is a count, so index 3 raises it to 4. Unlocking a lower star later cannot
    // bring it down.
    platform::Preferences::RaiseInt(GetStarsKey(trackNumber), stars + 1);
    // The sound belongs to the pop-up: without a pop-up manager neither appears.
    if (AchievementPopUpManager* popUps = AchievementPopUpManager::Instance.Get()) {
        popUps->CreatePopUp(achievementType, stars + 1);
        if (AudioManager* audio = AudioManager::Instance.Get()) {
            audio->PlayUIAchievement();
        }
    }
}

// Changes memory only, which lets LoadAchievements use it without writing the store or showing
// pop-ups. Returns false for a value that is no track or an index outside the track's array.
bool AccountData::RecordStar(AchievementType achievementType, int32_t stars,
                             const platform::DateTime& date) {
    if (!IsAchievementTrack(achievementType)) {
        return false;
    }
    const auto track = static_cast<size_t>(achievementType);
    if (stars < 0 || stars >= static_cast<int32_t>(AchievementUnlocked[track].size())) {
        return false;
    }
    AchievementUnlocked[track][static_cast<size_t>(stars)] = true;
    AchievementUnlockDate[track][static_cast<size_t>(stars)] = date;
    return true;
}

void AccountData::RecalculateSumOfStars() {
    sumOfStars = distanceStars + scoreStars + timeStars;
    SortAchievements(SortedAchievements);
    if (MenuManager* menu = MenuManager::Instance.Get()) {
        menu->ShowNumberOfStars(sumOfStars, MaximumNumberOfStars());
    }
    // A loop, because several cars may fall due at once, as on loading. Twelve stars unlock car 1
    // at 5 and car 2 at 10, and stop at car 3, which needs 15. It ends at car 7 at the latest:
    // that number asks for 100, and the tracks hold thirty stars in all. The number of unlocked
    // cars is never lowered here.
    while (sumOfStars >= StarsRequiredForCar(unlockedCars + 1)) {
        ++unlockedCars;
    }
}

int32_t AccountData::StarsRequiredForCar(int32_t carNumber) {
    return IsCarNumber(carNumber) ? 5 * carNumber : 100;
}

void AccountData::SortAchievements(std::vector<AchievementKey>& list) const {
    list.clear();
    for (const AchievementType track : kTracks) {
        const auto& unlocked = AchievementUnlocked[static_cast<size_t>(track)];
        const int32_t count = std::min(GetMaxStars(track), static_cast<int32_t>(unlocked.size()));
        for (int32_t i = 0; i < count; ++i) {
            // Lists the earned stars of a track and the next one to earn. With three distance
            // stars, indexes 0 to 3 get a tile and the rest stay hidden; a track without stars
            // shows its first.
            if (i == 0 || unlocked[static_cast<size_t>(i - 1)]) {
                list.emplace_back(static_cast<int32_t>(track), i);
            }
        }
    }
    // An insertion sort: stable, so stars earned in the same second keep the order in which
    // they were earned, and in place, so a star earned in play allocates no buffer for its
    // thirty-odd tiles.
    for (size_t i = 1; i < list.size(); ++i) {
        const AchievementKey key = list[i];
        size_t j = i;
        // The strict comparison is what keeps the sort stable: a key stops behind an equal one.
        while (j > 0 && CompareAchievementsTimes(key, list[j - 1]) < 0) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = key;
    }
}

// Negative when x comes first. Earned stars stand before unearned ones, the oldest first; unearned
// ones go by track number, then by star index. The keys index the arrays unchecked, so they must
// name existing stars.
int32_t AccountData::CompareAchievementsTimes(const AchievementKey& x,
                                              const AchievementKey& y) const {
    const auto earned = [this](const AchievementKey& key) {
        return AchievementUnlocked[static_cast<size_t>(key.first)][static_cast<size_t>(key.second)];
    };
    const auto sign = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    const bool xEarned = earned(x);
    const bool yEarned = earned(y);
    if (xEarned && yEarned) {
        return sign(
            AchievementUnlockDate[static_cast<size_t>(x.first)][static_cast<size_t>(x.second)],
            AchievementUnlockDate[static_cast<size_t>(y.first)][static_cast<size_t>(y.second)]);
    }
    if (xEarned != yEarned) {
        return xEarned ? -1 : 1;
    }
    return x.first == y.first ? sign(x.second, y.second) : sign(x.first, y.first);
}

// ---- loading ----

void AccountData::LoadAchievements() {
    for (const AchievementType track : kTracks) {
        const auto trackNumber = static_cast<int32_t>(track);
        const std::string countKey = GetStarsKey(trackNumber);
        // A track that was never stored keeps its count of 0.
        if (!platform::Preferences::HasKey(countKey)) {
            continue;
        }
        // A count beyond the track (a store edited by hand) would index past its arrays.
        const int32_t count =
            std::clamp(platform::Preferences::GetInt(countKey), 0, GetMaxStars(track));
        // A stored 14 is read as 10 and a negative count as 0.
        StarsOf(track) = count;
        for (int32_t i = 0; i < count; ++i) {
            // A counted star without its moment is read like one whose moment cannot be
            // parsed, so the flags always agree with the count.
            std::string key = GetStarDateKey(trackNumber, i);
            const std::string text = platform::Preferences::GetString(key);
            std::optional<platform::DateTime> moment = platform::DateTime::Parse(text);
            if (!moment) {
                if (!unparsableDateLogged_) {
                    unparsableDateLogged_ = true;
                    platform::Log::Warning("progress: the stored moment \"" + text +
                                           "\" of a star cannot be read; the star counts as "
                                           "earned now");
                }
                moment = platform::DateTime::NowUtc();
                // Only queued here; OnCreated writes the whole batch after the other loaders have
                // run. The key is moved from, so it must not be used after this.
                repairedMoments_.emplace_back(std::move(key), platform::DateTime::Format(*moment));
            }
            RecordStar(track, i, *moment);
        }
    }
    // Once for all the tracks, so that the cars and the tile order come from the full total.
    RecalculateSumOfStars();
}

std::string AccountData::GetStarDateKey(int32_t achievementIndex, int32_t starIndex) {
    // Track 1 with star index 4 gives starDate1_4. The underscore keeps number pairs such as 1, 12
    // and 11, 2 apart.
    return std::string(StarDateKey) + std::to_string(achievementIndex) + "_" +
           std::to_string(starIndex);
}

std::string AccountData::GetStarsKey(int32_t achievementIndex) {
    return std::string(StarsKey) + std::to_string(achievementIndex);
}

}  // namespace game
