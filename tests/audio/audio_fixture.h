/*
 * Lets audio tests run without a sound device and ask afterwards what would have been heard.
 * AudioWorld installs a RecordingBackend as the global output, so calls made by the sources of its
 * scene end up as plain state per voice. A test builds a manager, and menus if it needs them,
 * steps the world and then reads that state. The output and the manager instances are shared by
 * the whole process, so AudioWorld resets them at both ends of its life.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "audio/audio_manager.h"
#include "game_flow/menu_manager.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/component.h"
#include "platform/time.h"
#include "support/world.h"

namespace audio_test {

// Remembers what the sources asked of it, per voice: what was started, whether it sounds now
// (started and neither stopped nor paused), and where it was placed.
class RecordingBackend : public platform::StateOnlyAudioBackend {
public:
    // starts and oneShots only ever count up, so a test can tell a restart from a sound that kept
    // playing. lastOneShot is a borrowed pointer, meant to be compared with the address of a clip.
    struct Voice {
        int32_t starts = 0;
        int32_t oneShots = 0;
        const platform::AudioClip* lastOneShot = nullptr;
        float gain = 0.0f;
        bool playing = false;
        bool paused = false;
        bool spatial = false;
        glm::vec3 position{0.0f};
        bool sounding() const { return playing && !paused; }
    };
    // operator[] creates the record at a voice's first use, so no registration is needed. Nothing
    // here follows the clip's length: playing stays true until Stop, even for a clip that does not
    // loop.
    void Start(platform::VoiceId voice, const platform::AudioClip&, bool, float gain) override {
        ++voices[voice].starts;
        voices[voice].gain = gain;
        voices[voice].playing = true;
        voices[voice].paused = false;
    }
    // Clears paused too, so that no old pause hangs over the next use. A Resume after Stop does
    // not make the voice sound, because playing is false.
    void Stop(platform::VoiceId voice) override {
        voices[voice].playing = false;
        voices[voice].paused = false;
    }
    void Pause(platform::VoiceId voice) override { voices[voice].paused = true; }
    void Resume(platform::VoiceId voice) override { voices[voice].paused = false; }
    void SetGain(platform::VoiceId voice, float gain) override { voices[voice].gain = gain; }
    // One-shots are counted apart and leave playing and gain alone, so a voice that has only
    // played one-shots is not reported as sounding.
    void PlayOneShot(platform::VoiceId voice, const platform::AudioClip& clip, float) override {
        ++voices[voice].oneShots;
        voices[voice].lastOneShot = &clip;
    }
    void SetSpatial(platform::VoiceId voice, const platform::SpatialSettings&) override {
        voices[voice].spatial = true;
    }
    void SetPosition(platform::VoiceId voice, const glm::vec3& position) override {
        voices[voice].position = position;
    }
    std::map<platform::VoiceId, Voice> voices;
};

// Calls a function in its every-frame step; made before or after another component it runs
// before or after it in each frame.
class FrameHook : public platform::Component {
public:
    std::function<void()> onFrame;

protected:
    void OnFrame() override {
        // Calling an empty std::function throws, so a hook without a function does nothing.
        if (onFrame) {
            onFrame();
        }
    }
};

// Makes a clip of a given length at 8000 samples a second: 0.5 seconds gives 4000 samples. The
// value is constant, as the length matters here and not the sound. The caller owns the clip;
// seconds must not be negative.
inline std::unique_ptr<platform::AudioClip> ToneClip(std::string name, float seconds) {
    const int32_t rate = 8000;
    std::vector<float> samples(static_cast<size_t>(seconds * rate), 0.25f);
    return std::make_unique<platform::AudioClip>(std::move(name), rate, std::move(samples));
}

// A headless world with the recording backend and an audio manager built as the template
// builds it: four interface sources and five music sources below the manager's object.
class AudioWorld {
public:
    // The backend is installed before any source is made, and instances that an earlier test may
    // have left are cleared.
    AudioWorld() {
        platform::AudioOutput::SetBackend(&backend);
        game::AudioManager::Instance.Reset();
        game::MenuManager::Instance.Reset();
    }
    // The order matters. The world goes while the backend is still installed, so calls its sources
    // make on their way out reach a live object. It must also go here and not as a member: the
    // clips are declared after it and would be destroyed first, under sources that were given
    // pointers to them.
    ~AudioWorld() {
        game::AudioManager::Instance.Reset();
        game::MenuManager::Instance.Reset();
        world.reset();
        platform::AudioOutput::SetBackend(nullptr);
    }
    // The global output holds the address of this object's backend and the sources that of its
    // clips, so a copy would point into the original.
    AudioWorld(const AudioWorld&) = delete;
    AudioWorld& operator=(const AudioWorld&) = delete;

    platform::Scene& scene() { return world->scene; }
    void Step(int32_t frames = 1, float step = platform_test::World::kStep) {
        world->Step(frames, step);
    }

    platform::AudioSource& AddSource(platform::GameObject& parent, const std::string& name,
                                     const platform::AudioClip* clip, bool loop, float volume) {
        auto& object = scene().CreateObject(name, &parent.transform());
        auto& source = object.AddComponent<platform::AudioSource>();
        source.SetClip(clip);
        source.SetLoop(loop);
        source.SetVolume(volume);
        return source;
    }

    // Call it once per world: a second call would overwrite the source pointers below. It runs no
    // frame itself, so the manager's fields are all filled before the first Step. The four place
    // tunes loop from volume 0, while the menu and countdown sources start without a clip.
    game::AudioManager& BuildManager() {
        auto& root = scene().CreateObject("AudioManager");
        menuSource = &AddSource(root, "MusicMenu", nullptr, false, 0.6f);
        forest = &AddSource(root, "MusicForest", &forestClip, true, 0.0f);
        city = &AddSource(root, "MusicCity", &cityClip, true, 0.0f);
        valley = &AddSource(root, "MusicValley", &valleyClip, true, 0.0f);
        village = &AddSource(root, "MusicVillage", &villageClip, true, 0.0f);
        click = &AddSource(root, "UIButton", &clickClip, false, 1.0f);
        star = &AddSource(root, "UIAchievementUnlock", &starClip, false, 1.0f);
        countdown = &AddSource(root, "UICountdown", nullptr, false, 1.0f);
        gameOver = &AddSource(root, "UIGameOver", &gameOverClip, false, 1.0f);
        auto& manager = root.AddComponent<game::AudioManager>();
        manager.Musics = {&tuneA, &tuneB, &tuneC};
        manager.Countdown = &countdownClip;
        manager.MusicMenu = menuSource;
        manager.MusicForest = forest;
        manager.MusicCity = city;
        manager.MusicValley = valley;
        manager.MusicVillage = village;
        manager.UIButton = click;
        manager.UIAchievementUnlock = star;
        manager.UICountdown = countdown;
        manager.UIGameOver = gameOver;
        return manager;
    }

    // MainMenu is at the bottom of the queue and top at its back. Asking for MainMenu itself gives
    // one entry, not two.
    game::MenuManager& BuildMenus(game::MenuType top) {
        auto& menus = scene().CreateObject("MenuManager").AddComponent<game::MenuManager>();
        menus.menuQueue = {game::MenuType::MainMenu};
        if (top != game::MenuType::MainMenu) {
            menus.menuQueue.push_back(top);
        }
        return menus;
    }

    RecordingBackend backend;
    std::unique_ptr<platform_test::World> world = std::make_unique<platform_test::World>();
    // Length is samples over rate: the menu tunes last 30 seconds, the place tunes 10 and the
    // effects 800 / 8000 = 0.1.
    platform::AudioClip tuneA{"a", 8000, std::vector<float>(8000 * 30, 0.1f)};
    platform::AudioClip tuneB{"b", 8000, std::vector<float>(8000 * 30, 0.1f)};
    platform::AudioClip tuneC{"c", 8000, std::vector<float>(8000 * 30, 0.1f)};
    platform::AudioClip forestClip{"forest", 8000, std::vector<float>(8000 * 10, 0.1f)};
    platform::AudioClip cityClip{"city", 8000, std::vector<float>(8000 * 10, 0.1f)};
    platform::AudioClip valleyClip{"valley", 8000, std::vector<float>(8000 * 10, 0.1f)};
    platform::AudioClip villageClip{"village", 8000, std::vector<float>(8000 * 10, 0.1f)};
    platform::AudioClip clickClip{"click", 8000, std::vector<float>(800, 0.1f)};
    platform::AudioClip starClip{"star", 8000, std::vector<float>(800, 0.1f)};
    platform::AudioClip countdownClip{"countdown", 8000, std::vector<float>(800, 0.1f)};
    platform::AudioClip gameOverClip{"over", 8000, std::vector<float>(800, 0.1f)};

    // Null until BuildManager has run. The scene owns the sources, so these are valid only while
    // world lives.
    platform::AudioSource* menuSource = nullptr;
    platform::AudioSource* forest = nullptr;
    platform::AudioSource* city = nullptr;
    platform::AudioSource* valley = nullptr;
    platform::AudioSource* village = nullptr;
    platform::AudioSource* click = nullptr;
    platform::AudioSource* star = nullptr;
    platform::AudioSource* countdown = nullptr;
    platform::AudioSource* gameOver = nullptr;
};

}  // namespace audio_test
