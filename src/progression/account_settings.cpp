/*
 * Stores the music, sound and language settings and passes them on to the audio manager and the
 * string table. A setter writes the store first, so the choice is kept even when no audio manager
 * exists to take it.
 */
#include "progression/account_data.h"

#include "audio/audio_manager.h"
#include "localization/localization_manager.h"
#include "localization/saved_language.h"
#include "platform/preferences.h"

namespace game {

// ---- settings ----

void AccountData::SetMusic(bool value) {
    platform::Preferences::SetInt(musicKey, value ? 1 : 0);
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->musicEnabled = value;
    }
}

void AccountData::SetSound(bool value) {
    platform::Preferences::SetInt(soundKey, value ? 1 : 0);
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->soundEnabled = value;
    }
}

void AccountData::SetLanguage(Language value) {
    platform::Preferences::SetInt(languageKey, static_cast<int32_t>(value));
    LocalizationManager::selectedLanguage = value;
}

// ---- loading ----

void AccountData::LoadMusic() {
    AudioManager* audio = AudioManager::Instance.Get();
    // Without a stored key the audio manager keeps its own setting. A stored value other than 1
    // reads as off.
    if (audio != nullptr && platform::Preferences::HasKey(musicKey)) {
        audio->musicEnabled = platform::Preferences::GetInt(musicKey) == 1;
    }
}

void AccountData::LoadSound() {
    AudioManager* audio = AudioManager::Instance.Get();
    // Works as LoadMusic does, and likewise needs the audio manager to exist by the time it runs.
    if (audio != nullptr && platform::Preferences::HasKey(soundKey)) {
        audio->soundEnabled = platform::Preferences::GetInt(soundKey) == 1;
    }
}

void AccountData::LoadLanguage() {
    LoadSavedLanguage();
}

}  // namespace game
