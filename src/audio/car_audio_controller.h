#pragma once

#include "audio/audio_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/ref.h"

namespace game {

// The sounds of one car. The driving logic reports each frame whether it accelerates or
// brakes, and reports boost and turn-signal changes. Engine and brake sounds exclude each
// other through one signed balance, so quick alternations never sound both, and both fall
// silent shortly after the car stops working its pedals.
class CarAudioController : public AudioController {
public:
    platform::Ref<platform::AudioSource> Engine;
    platform::Ref<platform::AudioSource> Braking;
    platform::Ref<platform::AudioSource> Acceleration;
    platform::Ref<platform::AudioSource> TurningSignal;
    bool accelerationEnabled = false;
    bool turningSignalEnabled = false;
    // Seconds of the engine-brake balance: rises to 0.1 while accelerating, falls to -0.1
    // while braking, and runs back to 0 on its own.
    float engineTimer = 0.0f;

    void EnableEngine(bool enabled);
    void EnableBraking(bool enabled, bool allowDisabling = true);
    void EnableTurningSignal(bool enabled);
    void EnableAcceleration(bool enabled);

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void Init() override;
    void StuffToDoOnUpdate() override;

private:
    void StopEngine();
    void StopBraking();
    // The shared rule of the boost and turn-signal sounds.
    static void Switch(platform::AudioSource* source, bool& state, bool enabled);
};

}  // namespace game
