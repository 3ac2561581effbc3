#pragma once

#include <cstdint>
#include <vector>

#include "audio/audio_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/random.h"
#include "platform/ref.h"

namespace platform {
class Button;
}

namespace game {

// The one global audio component: the sound and music settings, the clips other components
// fetch, the interface sounds, the menu playlist and the landscape music that fades in and
// out with the screen on top and the landscape of the road.
class AudioManager : public AudioController {
public:
    // The global audio component; set by Init, never cleared.
    static inline platform::Ref<AudioManager> Instance;

    bool soundEnabled = true;
    bool musicEnabled = true;

    const platform::AudioClip* Acceleration = nullptr;
    const platform::AudioClip* Engine = nullptr;
    const platform::AudioClip* TurnSignal = nullptr;
    const platform::AudioClip* Braking = nullptr;
    const platform::AudioClip* PassingCar = nullptr;
    const platform::AudioClip* PassingTrain = nullptr;
    const platform::AudioClip* TrafficLights = nullptr;  // the crossing bell
    const platform::AudioClip* Button = nullptr;
    const platform::AudioClip* AchievementUnlock = nullptr;
    const platform::AudioClip* Countdown = nullptr;
    const platform::AudioClip* GameOver = nullptr;
    std::vector<const platform::AudioClip*> Musics;  // the menu playlist

    platform::Ref<platform::AudioSource> MusicMenu;
    platform::Ref<platform::AudioSource> MusicForest;
    platform::Ref<platform::AudioSource> MusicCity;
    platform::Ref<platform::AudioSource> MusicValley;
    platform::Ref<platform::AudioSource> MusicVillage;
    platform::Ref<platform::AudioSource> UIButton;
    platform::Ref<platform::AudioSource> UIAchievementUnlock;
    platform::Ref<platform::AudioSource> UICountdown;
    platform::Ref<platform::AudioSource> UIGameOver;

    platform::Ref<platform::AudioSource> currentAudioSource;  // the music source faded in

    // Every button of the scene, hidden ones too, except the two pedals of the in-run screen,
    // clicks with PlayUIClick. Done in the manager's first frame, when the scene that was
    // loaded with it (the manager comes first) has built its screens.
    void AddOnClickAudioToButtons();
    void AddOnClickAudioToButton(platform::Button& button);

    // At most one click a frame: a button whose own action clicks too sounds once.
    void PlayUIClick();
    void PlayUIAchievement();
    void PlayUICountdown();
    void PlayUIGameOver();

    void SelectMusicTheme();

    // The player's music and effects volumes become the mix's group volumes, under the music
    // and sound switches; a change reaches every voice at once.
    static void ApplyVolumes();

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void Init() override;
    void OnStart() override { AddOnClickAudioToButtons(); }
    void StuffToDoOnUpdate() override;

private:
    uint64_t lastClickFrame_ = ~uint64_t{0};
    // The playlist's own draws. When a tune ends depends on the sound, not on the game: drawn
    // from the game's generator, the next tune would shift every later draw of the road, and a
    // run could not be played again the same.
    platform::SeededRandom playlist_;

    platform::Ref<platform::AudioSource> GetCurrentAudioSource() const;
};

}  // namespace game
