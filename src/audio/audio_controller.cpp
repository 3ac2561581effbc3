/*
 * Gathers the audio sources below an object once, when it is created, and from then on serves them
 * as two lists, sound and music. Each frame, and each time the object is enabled, both lists pass
 * through the same routine, which first follows the game clock and then a changed setting. The
 * routine acts on changes alone, comparing the setting with the one last applied and the clock
 * with the shared paused flag.
 */
#include "audio/audio_controller.h"

#include "audio/audio_manager.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/time.h"

namespace game {

void AudioController::ReadFields(platform::FieldReader& fields) {
    fields.Read("AutomaticallyPause", AutomaticallyPause);
}

namespace {

// The sources of the object and of its shown children, whether or not the object itself is
// shown: an object built in the pool waits under its hidden root.
void CollectShownSources(platform::GameObject& object, std::vector<platform::AudioSource*>& out) {
    for (const auto& component : object.components()) {
        if (auto* source = dynamic_cast<platform::AudioSource*>(component.get());
            source != nullptr && !source->destroyed()) {
            out.push_back(source);
        }
    }
    // A hidden child ends the search of its whole branch, so sources below it enter neither list
    // and are not switched or paused here.
    for (platform::Transform* child : object.transform().children()) {
        if (child->gameObject().activeSelf()) {
            CollectShownSources(child->gameObject(), out);
        }
    }
}

}  // namespace

void AudioController::Init() {
    std::vector<platform::AudioSource*> found;
    CollectShownSources(gameObject(), found);
    for (platform::AudioSource* source : found) {
        // The test is case-sensitive and matches anywhere in the name: "MusicForest" goes to the
        // music list, "Horn" to the sound list.
        auto& list = source->gameObject().name().find("Music") != std::string::npos ? musicSources
                                                                                    : soundSources;
        list.emplace_back(source);
    }
}

// The settings are applied before wakeSourcesAgain_ is set, so the restart is left to the serve in
// a later frame and does not happen inside this call.
void AudioController::OnEnabled() {
    ServeAudioSources();
    // The first time, the sources start themselves as they wake, after this hook; later
    // they wake silent, so they are started once they are awake.
    wakeSourcesAgain_ = enabledBefore_;
    enabledBefore_ = true;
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
    // This comes after both lists have been switched, so a source just disabled by a setting fails
    // isActiveAndEnabled and stays silent. The flag is cleared first, which makes it one attempt
    // per showing.
    if (wakeSourcesAgain_) {
        wakeSourcesAgain_ = false;
        for (const auto* list : {&soundSources, &musicSources}) {
            for (const auto& source : *list) {
                platform::AudioSource* s = source.Get();
                if (s != nullptr && s->playOnAwake() && s->isActiveAndEnabled() &&
                    !s->isPlaying()) {
                    s->Play();
                }
            }
        }
    }
}

void AudioController::ServeAudioSources(
    std::vector<platform::Ref<platform::AudioSource>>& audioSources, bool& previouslyEnabled,
    bool currentlyEnabled) {
    // Pausing needs the setting to be on both before and now. Clock scales between 0 and 1 change
    // nothing: going 0, 0.5, 1 pauses at 0, stays paused at 0.5 and resumes at 1.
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
    // Sources are touched on a change alone, so one that other code has disabled is not enabled
    // again every frame.
    if (currentlyEnabled != previouslyEnabled) {
        previouslyEnabled = currentlyEnabled;
        for (const auto& source : audioSources) {
            if (platform::AudioSource* s = source.Get()) {
                s->SetEnabled(currentlyEnabled);
            }
        }
    }
}

}  // namespace game
