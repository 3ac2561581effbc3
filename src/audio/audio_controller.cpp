/*
 * Gathers the audio sources once, at creation, and afterwards touches them only when a setting or
 * the game clock's state changes. Each list carries its last applied setting, which every update
 * compares with the manager's. A subclass that overrides StuffToDoOnUpdate has to call
 * ServeAudioSources itself, or settings and pauses no longer reach its sources.
 */
#include "audio/audio_controller.h"

#include "audio/audio_manager.h"
#include "platform/game_object.h"
#include "platform/template.h"
#include "platform/time.h"

namespace game {

void AudioController::ReadFields(platform::FieldReader& fields) {
    fields.Read("AutomaticallyPause", AutomaticallyPause);
}

void AudioController::Init() {
    std::vector<platform::AudioSource*> found;
    gameObject().GetComponentsInChildren(found);
    // A case-sensitive search within the name: "MusicCity" goes to the music list, "music" or
    // "Engine" to the sounds.
    for (platform::AudioSource* source : found) {
        auto& list = source->gameObject().name().find("Music") != std::string::npos ? musicSources
                                                                                    : soundSources;
        list.emplace_back(source);
    }
}

void AudioController::StuffToDoOnUpdate() {
    ServeAudioSources();
}

void AudioController::ServeAudioSources() {
    // Without a manager nothing has switched anything off.
    const AudioManager* manager = AudioManager::Instance.Get();
    const bool soundEnabled = manager == nullptr || manager->soundEnabled;
    const bool musicEnabled = manager == nullptr || manager->musicEnabled;
    ServeAudioSources(soundSources, soundSourcesEnabled, soundEnabled);
    ServeAudioSources(musicSources, musicSourcesEnabled, musicEnabled);
}

void AudioController::ServeAudioSources(
    std::vector<platform::Ref<platform::AudioSource>>& audioSources, bool& previouslyEnabled,
    bool currentlyEnabled) {
    // The setting must be on both before and now, so a list that is off, or changes in this call,
    // is left out of pausing. A scale between the two tested values, such as 0.5, changes nothing:
    // paused sources wait for exactly 1.
    if (previouslyEnabled && currentlyEnabled && AutomaticallyPause) {
        const float scale = platform::Time::timeScale();
        if (scale == 0.0f && !paused) {
            paused = true;
            for (const auto& source : audioSources) {
                if (platform::AudioSource* s = source.Get()) {
                    s->Pause();
                }
            }
        } else if (scale == 1.0f && paused) {
            paused = false;
            for (const auto& source : audioSources) {
                if (platform::AudioSource* s = source.Get()) {
                    s->UnPause();
                }
            }
        }
    }
    if (currentlyEnabled != previouslyEnabled) {
        // This writes through to the list's own member, so SetEnabled runs once per change and not
        // every frame.
        previouslyEnabled = currentlyEnabled;
        for (const auto& source : audioSources) {
            if (platform::AudioSource* s = source.Get()) {
                s->SetEnabled(currentlyEnabled);
            }
        }
    }
}

}  // namespace game
