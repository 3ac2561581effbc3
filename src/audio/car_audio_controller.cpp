/*
 * Starts and stops a car's engine, braking, acceleration and turn signal sounds. Engine and
 * braking share one signed timer: engine calls push it up, braking calls push it down, and the
 * update draws it back to zero, where both sounds stop. A caller therefore has to repeat its
 * request to keep either sound going. The other two are switches that act only when the requested
 * state differs from the stored one.
 */
#include "audio/car_audio_controller.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "platform/field_reader.h"
#include "platform/time.h"

namespace game {

namespace {

// A sound starts only once the timer reaches this bound on its side, so brief alternation between
// the two requests does not swap the sounds.
constexpr float kBalanceLimit = 0.1f;

bool CanPlay(const platform::AudioSource* source) {
    return source != nullptr && source->isActiveAndEnabled() && platform::Time::timeScale() != 0.0f;
}

void GiveClip(const platform::Ref<platform::AudioSource>& source, const platform::AudioClip* clip) {
    if (platform::AudioSource* s = source.Get()) {
        s->SetClip(clip);
    }
}

}  // namespace

void CarAudioController::ReadFields(platform::FieldReader& fields) {
    AudioController::ReadFields(fields);
    fields.Read("Engine", Engine);
    fields.Read("Braking", Braking);
    fields.Read("Acceleration", Acceleration);
    fields.Read("TurningSignal", TurningSignal);
}

void CarAudioController::Init() {
    AudioController::Init();
    if (const AudioManager* manager = AudioManager::Instance.Get()) {
        GiveClip(Engine, manager->Engine);
        GiveClip(Braking, manager->Braking);
        GiveClip(Acceleration, manager->Acceleration);
        GiveClip(TurningSignal, manager->TurnSignal);
    }
}

void CarAudioController::StuffToDoOnUpdate() {
    ServeAudioSources();
    const float dt = platform::Time::deltaTime();
    if (engineTimer > 0.0f) {
        // Clamping at zero keeps the decay from crossing to the other side and lets the exact
        // comparison with zero below succeed.
        engineTimer = std::max(0.0f, engineTimer - dt);
    }
    if (engineTimer < 0.0f) {
        engineTimer = std::min(0.0f, engineTimer + dt);
    }
    if (engineTimer == 0.0f) {
        StopEngine();
        StopBraking();
    }
}

void CarAudioController::StopEngine() {
    if (platform::AudioSource* engine = Engine.Get(); engine != nullptr && engine->isPlaying()) {
        engine->Stop();
    }
}

void CarAudioController::StopBraking() {
    if (platform::AudioSource* braking = Braking.Get();
        braking != nullptr && braking->isPlaying()) {
        braking->Stop();
    }
}

void CarAudioController::EnableEngine(bool enabled) {
    platform::AudioSource* engine = Engine.Get();
    if (!CanPlay(engine)) {
        return;
    }
    // Twice the frame time outruns the update's decay. At 0.03 s a frame from zero, calls give
    // 0.06, 0.09 and 0.1, decaying to 0.03 and 0.06 in between, so the third starts the sound.
    engineTimer = std::min(engineTimer + 2.0f * platform::Time::deltaTime(), kBalanceLimit);
    if (engineTimer >= kBalanceLimit) {
        StopBraking();
    }
    if (enabled) {
        if (engineTimer >= kBalanceLimit && !engine->isPlaying()) {
            engine->Play();
        }
    } else {
        StopEngine();
    }
}

void CarAudioController::EnableBraking(bool enabled, bool allowDisabling) {
    platform::AudioSource* braking = Braking.Get();
    if (!CanPlay(braking)) {
        return;
    }
    engineTimer = std::max(engineTimer - 2.0f * platform::Time::deltaTime(), -kBalanceLimit);
    if (engineTimer <= -kBalanceLimit) {
        StopEngine();
    }
    if (enabled) {
        if (engineTimer <= -kBalanceLimit && !braking->isPlaying()) {
            braking->Play();
        }
    } else if (allowDisabling || engineTimer >= 0.0f) {
        // Without allowDisabling this waits until the timer is no longer negative; until then the
        // braking sound plays on.
        StopBraking();
    }
}

void CarAudioController::Switch(platform::AudioSource* source, bool& state, bool enabled) {
    if (!CanPlay(source) || state == enabled) {
        return;
    }
    // Stored only past the check above, so a request refused while time stands still takes effect
    // when repeated.
    state = enabled;
    if (enabled && !source->isPlaying()) {
        source->Play();
    } else if (!enabled && source->isPlaying()) {
        source->Stop();
    }
}

void CarAudioController::EnableTurningSignal(bool enabled) {
    Switch(TurningSignal.Get(), turningSignalEnabled, enabled);
}

void CarAudioController::EnableAcceleration(bool enabled) {
    Switch(Acceleration.Get(), accelerationEnabled, enabled);
}

}  // namespace game
