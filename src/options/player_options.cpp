/*
 * Holds the player's settings in one shared instance, keeps them in the preference store and
 * checks values on both ways. Load reads the store into a fresh object and then replaces the
 * shared one whole, while each setter changes one field and writes it at once. Text size also has
 * to reach the text system, so Load and SetTextSize both pass the scale on. Until Load runs,
 * Current() holds the defaults from the struct.
 */
#include "options/player_options.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/preferences.h"
#include "platform/ui/text.h"

namespace game {

namespace {

using platform::KeyCode;

// The action's number indexes kDriveActionNames, so LaneLeft is stored under "keyLaneLeft".
// Renaming an entry there would orphan bindings that players have already stored.
std::string BindingKey(DriveAction action) {
    return std::string(PlayerOptions::kKeyPrefix) +
           std::string(kDriveActionNames[static_cast<size_t>(action)]);
}

bool IsTextSize(int32_t percent) {
    const auto& sizes = PlayerOptions::kTextSizes;
    return std::find(sizes.begin(), sizes.end(), percent) != sizes.end();
}

// Both ends are allowed, so 0 and 1 are valid volumes; NaN and the infinities are refused.
bool IsVolume(float volume) {
    return std::isfinite(volume) && volume >= 0.0f && volume <= 1.0f;
}

bool ReadFlag(std::string_view key, bool fallback) {
    if (!platform::Preferences::HasKey(key)) {
        return fallback;
    }
    const int32_t value = platform::Preferences::GetInt(key, fallback ? 1 : 0);
    // Only 0 and 1 count as a flag; a stored 2 gives the fallback rather than true.
    return value == 0 || value == 1 ? value == 1 : fallback;
}

float ReadVolume(std::string_view key, float fallback) {
    if (!platform::Preferences::HasKey(key)) {
        return fallback;
    }
    const float value = platform::Preferences::GetFloat(key, fallback);
    return IsVolume(value) ? value : fallback;
}

}  // namespace

bool IsBindableKey(KeyCode key) {
    const auto code = static_cast<int32_t>(key);
    // This range test relies on KeyCode numbering the letters and digits in one unbroken run from
    // A to Alpha9. A key inserted between them in the enum would become bindable.
    const bool letterOrDigit = code >= static_cast<int32_t>(KeyCode::A) &&
                               code <= static_cast<int32_t>(KeyCode::Alpha9);
    return letterOrDigit || key == KeyCode::Space || key == KeyCode::Return ||
           key == KeyCode::Tab || key == KeyCode::Backspace;
}

PlayerOptions& PlayerOptions::Current() {
    static PlayerOptions options;
    return options;
}

// Every field starts at its default and is overwritten only by a valid stored value, so an empty
// store yields the plain defaults. Anything changed in Current() without being stored is lost
// here.
void PlayerOptions::Load() {
    const PlayerOptions defaults;
    PlayerOptions loaded;
    if (platform::Preferences::HasKey(kTextSizeKey)) {
        const int32_t percent = platform::Preferences::GetInt(kTextSizeKey, defaults.textSizePercent);
        loaded.textSizePercent = IsTextSize(percent) ? percent : defaults.textSizePercent;
    }
    loaded.captions = ReadFlag(kCaptionsKey, defaults.captions);
    loaded.musicVolume = ReadVolume(kMusicVolumeKey, defaults.musicVolume);
    loaded.effectsVolume = ReadVolume(kEffectsVolumeKey, defaults.effectsVolume);
    loaded.reducedMotion = ReadFlag(kReducedMotionKey, defaults.reducedMotion);
    loaded.slowerTraffic = ReadFlag(kSlowerTrafficKey, defaults.slowerTraffic);
    loaded.singleSwitch = ReadFlag(kSingleSwitchKey, defaults.singleSwitch);

    // A stored binding is taken only while the set stays one key per action; a damaged or
    // doubled one falls back to the defaults as a whole, so no action is ever left unreachable.
    for (int32_t i = 0; i < kDriveActionCount; ++i) {
        const std::string key = BindingKey(static_cast<DriveAction>(i));
        if (platform::Preferences::HasKey(key)) {
            const int32_t code = platform::Preferences::GetInt(key, 0);
            // The clamp only keeps the cast within 0..255. The unclamped code is what gets
            // range-checked below, so a stored -5 becomes None instead of passing as key 0.
            const auto keyCode = static_cast<KeyCode>(std::clamp(code, 0, 255));
            loaded.keys[static_cast<size_t>(i)] =
                code >= 0 && code < static_cast<int32_t>(KeyCode::END) && IsBindableKey(keyCode)
                    ? keyCode
                    : KeyCode::None;
        }
    }
    // Checks the merged set, defaults included, not just the stored keys. If only LaneLeft is
    // stored, as D, it collides with LaneRight's default D, and all six keys go back to their
    // defaults.
    for (size_t i = 0; i < loaded.keys.size(); ++i) {
        const bool missing = loaded.keys[i] == KeyCode::None;
        const bool doubled =
            std::count(loaded.keys.begin(), loaded.keys.end(), loaded.keys[i]) > 1;
        if (missing || doubled) {
            loaded.keys = defaults.keys;
            break;
        }
    }
    Current() = loaded;
    // The scale is a factor, not a percentage: 125 becomes 1.25.
    platform::Text::SetSizeScale(static_cast<float>(loaded.textSizePercent) / 100.0f);
}

bool PlayerOptions::SetTextSize(int32_t percent) {
    if (!IsTextSize(percent)) {
        return false;
    }
    Current().textSizePercent = percent;
    platform::Text::SetSizeScale(static_cast<float>(percent) / 100.0f);
    platform::Preferences::SetInt(kTextSizeKey, percent);
    return true;
}

void PlayerOptions::SetCaptions(bool on) {
    Current().captions = on;
    platform::Preferences::SetInt(kCaptionsKey, on ? 1 : 0);
}

bool PlayerOptions::SetMusicVolume(float volume) {
    if (!IsVolume(volume)) {
        return false;
    }
    Current().musicVolume = volume;
    platform::Preferences::SetFloat(kMusicVolumeKey, volume);
    return true;
}

bool PlayerOptions::SetEffectsVolume(float volume) {
    if (!IsVolume(volume)) {
        return false;
    }
    Current().effectsVolume = volume;
    platform::Preferences::SetFloat(kEffectsVolumeKey, volume);
    return true;
}

void PlayerOptions::SetReducedMotion(bool on) {
    Current().reducedMotion = on;
    platform::Preferences::SetInt(kReducedMotionKey, on ? 1 : 0);
}

void PlayerOptions::SetSlowerTraffic(bool on) {
    Current().slowerTraffic = on;
    platform::Preferences::SetInt(kSlowerTrafficKey, on ? 1 : 0);
}

void PlayerOptions::SetSingleSwitch(bool on) {
    Current().singleSwitch = on;
    platform::Preferences::SetInt(kSingleSwitchKey, on ? 1 : 0);
}

// Swaps keys when the wanted one is taken. From the defaults, giving LaneLeft the key D finds
// LaneRight holding it, so LaneRight receives A and both bindings are stored. A refused key leaves
// the set and the store untouched.
bool PlayerOptions::SetKey(DriveAction action, KeyCode key) {
    if (!IsBindableKey(key)) {
        return false;
    }
    auto& keys = Current().keys;
    const auto index = static_cast<size_t>(action);
    // Read before anything is overwritten, because the other action may need this key.
    const KeyCode previous = keys[index];
    const auto holder = std::find(keys.begin(), keys.end(), key);
    // An action that already holds the key is not its own rival; the binding is simply stored
    // again.
    if (holder != keys.end() && holder != keys.begin() + static_cast<std::ptrdiff_t>(index)) {
        *holder = previous;
        // A key's position in the array is its action's number, so the distance from the start
        // names the action.
        const auto other = static_cast<DriveAction>(holder - keys.begin());
        platform::Preferences::SetInt(BindingKey(other), static_cast<int32_t>(previous));
    }
    keys[index] = key;
    platform::Preferences::SetInt(BindingKey(action), static_cast<int32_t>(key));
    return true;
}

}  // namespace game
