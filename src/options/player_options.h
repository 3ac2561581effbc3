#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/input.h"

namespace game {

// The actions a player may bind to a key of their own. The arrow keys always drive as well,
// whatever is bound, so that the game can be played with one hand on them.
enum class DriveAction : int32_t {
    LaneLeft = 0,
    LaneRight = 1,
    Faster = 2,
    Slower = 3,
    Pause = 4,
    // In single-switch play the one key that steps the car through the lanes in turn.
    Switch = 5,
};
inline constexpr int32_t kDriveActionCount = 6;
inline constexpr std::array<std::string_view, kDriveActionCount> kDriveActionNames = {
    "LaneLeft", "LaneRight", "Faster", "Slower", "Pause", "Switch"};

// The comfort and access settings a pupil or a teacher chooses on the settings screens. Every
// field is stored as soon as it changes and read back at start-up, in the desktop store and in
// the browser's alike; a stored value out of its range reads back as the default.
struct PlayerOptions {
    static constexpr std::array<int32_t, 3> kTextSizes = {100, 125, 150};
    // Under slower traffic every computer car's top speed is this share of its own, and a
    // run's stars stop at this many on each track (a stored star beyond it is kept).
    static constexpr float kSlowerTrafficSpeed = 0.7f;
    static constexpr int32_t kSlowerTrafficStars = 3;

    int32_t textSizePercent = 100;  // size of every text, percent of the authored size
    bool captions = false;          // sound cues are also shown as captions on screen
    float musicVolume = 1.0f;       // 0..1, under the music switch
    float effectsVolume = 1.0f;     // 0..1, under the sound switch
    bool reducedMotion = false;     // no sliding pop-ups, the camera only follows the car
    bool slowerTraffic = false;     // slower cars; stars stop at a marked tier
    bool singleSwitch = false;      // one key (DriveAction::Switch) steps through the lanes
    std::array<platform::KeyCode, kDriveActionCount> keys = {
        platform::KeyCode::A, platform::KeyCode::D,     platform::KeyCode::W,
        platform::KeyCode::S, platform::KeyCode::P, platform::KeyCode::Space};

    platform::KeyCode Key(DriveAction action) const { return keys[static_cast<size_t>(action)]; }

    // The options in play. Tests may change it freely; Reset() gives the defaults back.
    static PlayerOptions& Current();
    static void Reset() { Current() = PlayerOptions{}; }

    // Reads every option from the preference store into Current(). Writes nothing.
    static void Load();

    // Each setter changes Current() and stores the one value at once. A value out of range is
    // refused (returns false, changes nothing). Binding a key that another action holds gives
    // that action the key this one had, so no two actions ever share a key.
    static bool SetTextSize(int32_t percent);
    static void SetCaptions(bool on);
    static bool SetMusicVolume(float volume);
    static bool SetEffectsVolume(float volume);
    static void SetReducedMotion(bool on);
    static void SetSlowerTraffic(bool on);
    static void SetSingleSwitch(bool on);
    static bool SetKey(DriveAction action, platform::KeyCode key);

    // The store's keys, one per option; a key binding is stored under kKeyPrefix + its name.
    static constexpr std::string_view kTextSizeKey = "textSize";
    static constexpr std::string_view kCaptionsKey = "captions";
    static constexpr std::string_view kMusicVolumeKey = "musicVolume";
    static constexpr std::string_view kEffectsVolumeKey = "effectsVolume";
    static constexpr std::string_view kReducedMotionKey = "reducedMotion";
    static constexpr std::string_view kSlowerTrafficKey = "slowerTraffic";
    static constexpr std::string_view kSingleSwitchKey = "singleSwitch";
    static constexpr std::string_view kKeyPrefix = "key";
};

// True for the keys a player may bind: letters, digits, Space, Return, Tab and Backspace. The
// arrows, Escape and the function keys keep their fixed meanings.
bool IsBindableKey(platform::KeyCode key);

}  // namespace game
