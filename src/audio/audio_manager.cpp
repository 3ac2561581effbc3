/*
 * Adds to the base controller the clips, the interface sounds and a music mix that follows the
 * screen on top. Each frame applies the volumes and switches, picks the source that should be
 * heard, keeps the playlist going and then moves every music volume a little towards its goal.
 * Tunes are faded by volume and not stopped, so the order of lowering and raising within a frame
 * decides the result. Interface sounds go through one helper that stays silent when the source is
 * missing or disabled.
 */
#include "audio/audio_manager.h"

#include <algorithm>
#include <string>

#include "audio/caption_strip.h"
#include "game_flow/menu_manager.h"
#include "options/player_options.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/clip_library.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "road/segment_manager.h"

namespace game {

namespace {

// An unknown name is reported under the key it was read from, so the message points at the field
// to correct.
const platform::AudioClip* ClipByName(platform::FieldReader& fields, std::string_view key,
                                      const std::string& name) {
    const platform::AudioClip* clip = platform::ClipLibrary::Instance().Find(name);
    if (clip == nullptr) {
        fields.Fail(key, "no sound clip named \"" + name + "\"");
    }
    return clip;
}

// A missing key leaves the clip as it was, which is null unless something set it before.
void ReadClip(platform::FieldReader& fields, std::string_view key,
              const platform::AudioClip*& out) {
    if (!fields.Has(key)) {
        return;
    }
    std::string name;
    fields.Read(key, name);
    out = ClipByName(fields, key, name);
}

// A one-shot of the clip on the source; a disabled source (sound off) stays silent.
bool PlayOnTop(const platform::Ref<platform::AudioSource>& source,
               const platform::AudioClip* clip) {
    platform::AudioSource* s = source.Get();
    if (s == nullptr || !s->isActiveAndEnabled() || clip == nullptr) {
        return false;
    }
    s->PlayOneShot(*clip);
    return true;
}

// The playlist's volume while a landscape's theme plays: about 16 dB below it.
constexpr float kMenuUnderTheme = 0.16f;

// The in-run screen's pedals are held, not clicked.
constexpr std::string_view kLeftPedal = "LeftPedal";
constexpr std::string_view kRightPedal = "RightPedal";

// The amount is the frame's length in seconds, so a source at full volume takes about one second
// to fade out.
void Lower(const platform::Ref<platform::AudioSource>& source, float amount) {
    if (platform::AudioSource* s = source.Get()) {
        s->SetVolume(s->volume() - amount);
    }
}

}  // namespace

void AudioManager::ReadFields(platform::FieldReader& fields) {
    AudioController::ReadFields(fields);
    fields.Read("soundEnabled", soundEnabled);
    fields.Read("musicEnabled", musicEnabled);
    ReadClip(fields, "Acceleration", Acceleration);
    ReadClip(fields, "Engine", Engine);
    ReadClip(fields, "TurnSignal", TurnSignal);
    ReadClip(fields, "Braking", Braking);
    ReadClip(fields, "PassingCar", PassingCar);
    ReadClip(fields, "PassingTrain", PassingTrain);
    ReadClip(fields, "TrafficLights", TrafficLights);
    ReadClip(fields, "Button", Button);
    ReadClip(fields, "AchievementUnlock", AchievementUnlock);
    ReadClip(fields, "Countdown", Countdown);
    ReadClip(fields, "GameOver", GameOver);
    // A given list replaces the old one as a whole, while a missing key keeps it.
    if (fields.Has("Musics")) {
        std::vector<std::string> names;
        fields.Read("Musics", names);
        Musics.clear();
        for (const std::string& name : names) {
            Musics.push_back(ClipByName(fields, "Musics", name));
        }
    }
    fields.Read("MusicMenu", MusicMenu);
    fields.Read("MusicForest", MusicForest);
    fields.Read("MusicCity", MusicCity);
    fields.Read("MusicValley", MusicValley);
    fields.Read("MusicVillage", MusicVillage);
    fields.Read("UIButton", UIButton);
    fields.Read("UIAchievementUnlock", UIAchievementUnlock);
    fields.Read("UICountdown", UICountdown);
    fields.Read("UIGameOver", UIGameOver);
}

// The base sorts the sources first. Instance is set here, at creation, so that components can find
// the manager before its first frame.
void AudioManager::Init() {
    AudioController::Init();
    Instance = platform::Ref<AudioManager>(this);
    // A copy of the game's generator as it stands: the playlist follows --seed and the clock
    // as the game does, without taking a draw from it.
    playlist_ = platform::Random::Default();
    ApplyVolumes();
}

void AudioManager::ApplyVolumes() {
    const PlayerOptions& options = PlayerOptions::Current();
    using platform::AudioOutput;
    using platform::OutputGroup;
    // This runs every frame, so a group is written to only when its volume differs from the
    // option.
    if (AudioOutput::GroupVolume(OutputGroup::Music) != options.musicVolume) {
        AudioOutput::SetGroupVolume(OutputGroup::Music, options.musicVolume);
    }
    if (AudioOutput::GroupVolume(OutputGroup::Effects) != options.effectsVolume) {
        AudioOutput::SetGroupVolume(OutputGroup::Effects, options.effectsVolume);
    }
}

void AudioManager::AddOnClickAudioToButtons() {
    // Every component the scene holds, on shown and hidden objects alike, lies below one of
    // its root objects, so this walks every root's buttons.
    for (platform::Component* component : scene().components()) {
        auto* button = dynamic_cast<platform::Button*>(component);
        if (button == nullptr || button->destroyed()) {
            continue;
        }
        const std::string& name = button->gameObject().name();
        if (name == kLeftPedal || name == kRightPedal) {
            continue;
        }
        AddOnClickAudioToButton(*button);
    }
}

// The listener keeps a Ref and looks the manager up at each click, so a button may outlive it.
// Calling this twice for one button adds two listeners, but PlayUIClick still lets one sound
// through per frame.
void AudioManager::AddOnClickAudioToButton(platform::Button& button) {
    const platform::Ref<AudioManager> self(this);
    button.onClick.AddListener([self] {
        if (AudioManager* manager = self.Get()) {
            manager->PlayUIClick();
        }
    });
}

void AudioManager::PlayUIClick() {
    const uint64_t frame = platform::Time::frameCount();
    // The frame is recorded only if the click was really played, so a refused one does not use up
    // the frame. The starting value of lastClickFrame_ is the largest uint64_t, which leaves frame
    // 0 free to click.
    if (frame != lastClickFrame_ && PlayOnTop(UIButton, UIButton ? UIButton->clip() : nullptr)) {
        lastClickFrame_ = frame;
    }
}

void AudioManager::PlayUIAchievement() {
    PlayOnTop(UIAchievementUnlock, UIAchievementUnlock ? UIAchievementUnlock->clip() : nullptr);
}

// The caption is raised whether or not the sound can play, so it still tells of the countdown with
// the sound off. Unlike the other interface sounds, the clip comes from the Countdown field and
// not from the source.
void AudioManager::PlayUICountdown() {
    CaptionStrip::Show(SoundCue::Countdown);
    PlayOnTop(UICountdown, Countdown);
}

void AudioManager::PlayUIGameOver() {
    PlayOnTop(UIGameOver, UIGameOver ? UIGameOver->clip() : nullptr);
}

void AudioManager::StuffToDoOnUpdate() {
    // Options read back at start-up, or changed by a test, reach the mix by the next frame.
    ApplyVolumes();
    ServeAudioSources();
    // With music off, the theme choice and the fades stand still, and they go on from the same
    // volumes once it is switched on again.
    if (!musicEnabled) {
        return;
    }
    SelectMusicTheme();
    // Unscaled time keeps the fades moving while the game clock stands still.
    const float dt = platform::Time::unscaledDeltaTime();
    if (platform::AudioSource* menu = MusicMenu.Get();
        menu != nullptr && !menu->isPlaying() && !Musics.empty()) {
        // Looping is off so that a tune ends and this branch draws the next. The draw takes no
        // account of the last tune, so the same one can follow itself.
        const int32_t count = static_cast<int32_t>(Musics.size());
        menu->SetClip(Musics[static_cast<size_t>(playlist_.Range(0, count))]);
        menu->SetLoop(false);
        menu->Play();
    }
    // All four landscapes are lowered, the current one too, and the current one then gains twice
    // that below. With dt 0.02 it goes from 0.50 to 0.48 and then 0.52, a net rise of dt, while
    // the others fall by dt.
    Lower(MusicForest, dt);
    Lower(MusicCity, dt);
    Lower(MusicValley, dt);
    Lower(MusicVillage, dt);
    // Under a landscape's theme the playlist goes on, but far below it: never two tunes at
    // once at like levels.
    if (platform::AudioSource* menu = MusicMenu.Get();
        menu != nullptr && currentAudioSource != MusicMenu) {
        // Falls by dt down to kMenuUnderTheme and is never raised here. With dt 0.02, 1.0 becomes
        // 0.98, 0.17 stops at 0.16, and 0.10 stays at 0.10.
        menu->SetVolume(std::max(menu->volume() - dt, std::min(menu->volume(), kMenuUnderTheme)));
    }
    if (platform::AudioSource* current = currentAudioSource.Get()) {
        // The playlist is not lowered while it is current, so it rises by the full 2 * dt: from
        // 0.16 to 1 takes about 0.42 seconds.
        current->SetVolume(std::min(current->volume() + 2.0f * dt, 1.0f));
    }
}

// Acts only when the choice changes. A source that is still playing, perhaps halfway through its
// fade, goes on from where it is instead of starting over.
void AudioManager::SelectMusicTheme() {
    const platform::Ref<platform::AudioSource> source = GetCurrentAudioSource();
    if (source == currentAudioSource) {
        return;
    }
    currentAudioSource = source;
    if (platform::AudioSource* s = source.Get(); s != nullptr && !s->isPlaying()) {
        s->Play();
    }
}

// Every screen but the in-run one gets the playlist, so opening a menu during a run fades the
// landscape's theme out. Without a segment manager the city's theme is used.
platform::Ref<platform::AudioSource> AudioManager::GetCurrentAudioSource() const {
    const MenuManager* menus = MenuManager::Instance.Get();
    if (menus == nullptr || menus->menuQueue.empty() ||
        menus->LastInQueue() != MenuType::InGameUI) {
        return MusicMenu;
    }
    const SegmentManager* segments = SegmentManager::Instance.Get();
    const Theme theme = segments != nullptr ? segments->GetCurrentTheme() : Theme::City;
    switch (theme) {
        case Theme::Forest:
            return MusicForest;
        case Theme::City:
            return MusicCity;
        case Theme::Valley:
            return MusicValley;
        case Theme::Village:
            return MusicVillage;
    }
    // Reached only if the theme holds a value outside the four cases.
    return MusicMenu;
}

}  // namespace game
