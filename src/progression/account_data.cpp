/*
 * Brings the progress record to life and holds the key gesture that empties the store. Creation
 * publishes the record under both instance references, sizes the star arrays, loads progress and
 * settings, and then applies the audio volumes.
 */
#include "progression/account_data.h"

#include "audio/audio_manager.h"
#include "options/player_options.h"
#include "platform/date_time.h"
#include "platform/input.h"
#include "platform/preferences.h"

namespace game {

void AccountData::OnCreated() {
    Instance = this;
    StarsAccount::Instance = this;
    // Has to come before LoadAchievements: RecordStar refuses a star index beyond its track's
    // array, so unsized arrays would drop every stored star.
    for (size_t track = 0; track < AchievementUnlocked.size(); ++track) {
        const auto size = static_cast<size_t>(GetMaxStars(static_cast<AchievementType>(track)));
        AchievementUnlocked[track].assign(size, false);
        AchievementUnlockDate[track].assign(size, platform::DateTime{});
    }
    SortedAchievements.reserve(static_cast<size_t>(MaximumNumberOfStars()));
    LoadAchievements();
    LoadSelectedCar();
    LoadAllSelectedColors();
    LoadMusic();
    LoadSound();
    LoadLanguage();
    PlayerOptions::Load();
    AudioManager::ApplyVolumes();
    if (!repairedMoments_.empty()) {
        platform::Preferences::SetStrings(repairedMoments_);
        repairedMoments_.clear();
    }
}

// ---- the reset gesture ----

void AccountData::OnFrame() {
    if (platform::Input::GetKey(platform::KeyCode::R) &&
        platform::Input::GetKeyDown(platform::KeyCode::T)) {
        ResetStoreKeepingMarker();
    }
}

void AccountData::ResetStoreKeepingMarker() {
    // Read before the wipe and written back after it. The counts and flags in memory are left as
    // they are.
    const std::string marker = platform::Preferences::GetString(materialUpgradeMarkerKey);
    platform::Preferences::DeleteAll();
    platform::Preferences::SetString(materialUpgradeMarkerKey, marker);
}

}  // namespace game
