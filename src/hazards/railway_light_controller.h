#pragma once

#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace platform {
class AudioSource;
class GameObject;
}  // namespace platform

namespace game {

// The flashing pair of lamps and the bell of one barrier.
class RailwayLightController : public platform::Component {
public:
    platform::Ref<platform::GameObject> leftLight;  // shown when lit
    platform::Ref<platform::GameObject> rightLight;
    bool customFlashingTime = false;  // kept with the light; nothing reads it
    float flashingTime = 0.0f;        // kept with the light; nothing reads it
    platform::OutputGroup mixerGroup = platform::OutputGroup::Effects;  // the bell's group
    float flashTimer = 0.0f;          // seconds until the lamps swap
    float timeBetweenFlashes = 1.0f;  // seconds
    bool lightsActivated = false;
    bool leftLightActive = false;  // the left lamp is lit, or is the next to go dark
    platform::Ref<platform::AudioSource> lightAudioSource;  // the bell; may be absent
    bool paused = false;  // the bell was paused because the game is paused

    void Activate();
    void Deactivate();
    void OnActivation();

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    void HandleLights();
    void HandleSound(bool turnSoundOn);
};

}  // namespace game
