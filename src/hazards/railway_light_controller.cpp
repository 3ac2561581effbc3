/*
 * Flashes two lamps in turn and rings a looping bell with them. Activate and Deactivate set the
 * shared state, and OnFrame carries it on: HandleLights counts flashTimer down and swaps the
 * lamps, while HandleSound starts or stops the bell as asked. A pause of the game is read from the
 * time scale and passed on to the bell. Creation finds the bell, sets it up and ends in
 * Deactivate, so the lamps start dark.
 */
#include "hazards/railway_light_controller.h"

#include "audio/audio_manager.h"
#include "audio/caption_strip.h"
#include "platform/audio/audio_source.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/time.h"

namespace game {

namespace {

// The first sound source on the object or its shown children, searched whether or not the
// object itself is shown yet (a pooled light is created while parked).
platform::AudioSource* FindBell(platform::GameObject& object) {
    // Depth first: the object's own source wins, then the first child branch that holds one. Only
    // children are tested for being shown, and a hidden child is left out with all below it.
    if (auto* own = object.GetComponent<platform::AudioSource>()) {
        return own;
    }
    for (platform::Transform* child : object.transform().children()) {
        if (child->gameObject().activeSelf()) {
            if (platform::AudioSource* found = FindBell(child->gameObject())) {
                return found;
            }
        }
    }
    return nullptr;
}

void Show(const platform::Ref<platform::GameObject>& lamp, bool shown) {
    if (platform::GameObject* object = lamp.Get()) {
        object->SetActive(shown);
    }
}

}  // namespace

void RailwayLightController::OnCreated() {
    lightAudioSource = FindBell(gameObject());
    if (platform::AudioSource* bell = lightAudioSource.Get()) {
        bell->SetPlayOnAwake(false);
        if (const AudioManager* audio = AudioManager::Instance.Get()) {
            bell->SetClip(audio->TrafficLights);
        }
        bell->SetLoop(true);
        bell->SetOutputGroup(mixerGroup);
    }
    Deactivate();
}

void RailwayLightController::Activate() {
    lightsActivated = true;
    leftLightActive = true;
    flashTimer = 0.0f;
    // With the timer at 0 this call only takes off the frame's time. The first swap comes on a
    // later frame and lights the right lamp, because leftLightActive starts true.
    HandleLights();
    HandleSound(true);
    CaptionStrip::Show(SoundCue::CrossingBell);
}

void RailwayLightController::Deactivate() {
    leftLightActive = false;
    Show(leftLight, false);
    Show(rightLight, false);
    lightsActivated = false;
    HandleSound(false);
}

void RailwayLightController::OnActivation() {
    if (lightsActivated) {
        Deactivate();
    } else {
        Activate();
    }
}

void RailwayLightController::HandleLights() {
    // The timer must fall below 0 before a swap, and the overshoot is dropped. With 1 s between
    // flashes and frames of 0.25 s it runs 0.75, 0.5, 0.25, 0, -0.25, and the next call swaps.
    if (flashTimer >= 0.0f) {
        flashTimer -= platform::Time::deltaTime();
        return;
    }
    Show(leftLight, !leftLightActive);
    Show(rightLight, leftLightActive);
    leftLightActive = !leftLightActive;
    flashTimer = timeBetweenFlashes;
}

void RailwayLightController::HandleSound(bool turnSoundOn) {
    platform::AudioSource* bell = lightAudioSource.Get();
    // A bell switched off (sound disabled) is neither started nor stopped.
    if (bell == nullptr || !bell->isActiveAndEnabled()) {
        return;
    }
    // The isPlaying test lets OnFrame call this on every unpaused frame without restarting a bell
    // that already rings.
    if (turnSoundOn && !bell->isPlaying()) {
        bell->Play();
    } else if (!turnSoundOn && bell->isPlaying()) {
        bell->Stop();
    }
}

void RailwayLightController::OnFrame() {
    platform::AudioSource* bell = lightAudioSource.Get();
    if (paused) {
        // Only a scale of exactly 1 ends the pause and only exactly 0 starts it; a scale in
        // between keeps the current state.
        if (platform::Time::timeScale() == 1.0f) {
            paused = false;
            if (bell != nullptr) {
                bell->UnPause();
            }
        }
    } else if (platform::Time::timeScale() == 0.0f) {
        paused = true;
        if (bell != nullptr) {
            bell->Pause();
        }
    }
    if (lightsActivated) {
        HandleLights();
        // A bell switched on again (sound back on) while the lights flash joins in at once.
        if (!paused) {
            HandleSound(true);
        }
    }
}

void RailwayLightController::ReadFields(platform::FieldReader& fields) {
    fields.Read("leftLight", leftLight);
    fields.Read("rightLight", rightLight);
    fields.Read("customFlashingTime", customFlashingTime);
    fields.Read("flashingTime", flashingTime);
    fields.ReadEnum("mixerGroup", mixerGroup, {"Master", "Music", "Effects"});
    fields.Read("timeBetweenFlashes", timeBetweenFlashes);
}

}  // namespace game
