// STAND-IN: owned by sound; replaced at merge
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace game {

class AudioManager : public platform::Component {
public:
    static inline platform::Ref<AudioManager> Instance;

    const platform::AudioClip* TrafficLights = nullptr;

protected:
    void OnCreated() override { Instance = this; }
};

}  // namespace game
