#pragma once

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace game {

// Sorts the sound sources below its object into sound and music by their objects' names,
// switches each list with the player's sound and music settings, and pauses the sources while
// the game clock stands still. The sources are found wherever the object was built, parked in
// the pool under its hidden root too; each time the object is shown again (taken out of the
// pool) the settings apply before anything can sound, and the sources that play on waking
// start again, as they did the first time.
class AudioController : public platform::Component {
public:
    std::vector<platform::Ref<platform::AudioSource>> soundSources;
    std::vector<platform::Ref<platform::AudioSource>> musicSources;
    bool soundSourcesEnabled = true;  // the sound setting as last applied to soundSources
    bool musicSourcesEnabled = true;  // the music setting as last applied to musicSources
    bool AutomaticallyPause = true;
    // Sources were paused for the game's pause; one flag for both lists, so with sound on
    // only the sound list pauses, with sound off the music list does.
    bool paused = false;

    // Serves the sound list, then the music list, with the settings of AudioManager::Instance.
    void ServeAudioSources();

    void ReadFields(platform::FieldReader& fields) override;

protected:
    virtual void Init();
    virtual void StuffToDoOnUpdate();

    void OnCreated() override { Init(); }
    void OnEnabled() override;
    void OnFrame() override { StuffToDoOnUpdate(); }

private:
    bool enabledBefore_ = false;
    bool wakeSourcesAgain_ = false;  // shown again: start the playOnAwake sources at the next serve

    void ServeAudioSources(std::vector<platform::Ref<platform::AudioSource>>& audioSources,
                           bool& previouslyEnabled, bool currentlyEnabled);
};

}  // namespace game
