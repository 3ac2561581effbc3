#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game_flow/menu.h"
#include "game_flow/menu_type.h"
#include "platform/ref.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace game {

// The comfort and access options, one control each: text size, the two volumes in steps of a
// tenth, four switches, and the way to the key screen. Each change is stored at once by the
// options' own setter and the whole screen is read back from the options after it.
class AccessibilityMenu : public Menu {
public:
    // The switches in the order of the Switches and SwitchButtons lists.
    enum class Switch : int32_t {
        Captions = 0,
        ReducedMotion = 1,
        SlowerTraffic = 2,
        SingleSwitch = 3
    };
    static constexpr int32_t kSwitchCount = 4;
    static constexpr float kVolumeStep = 0.1f;

    // One button per size of PlayerOptions::kTextSizes, in that order, and the mark under the
    // chosen one (a cue besides its colour).
    std::vector<platform::Ref<platform::Image>> TextSizeButtons;
    std::vector<platform::Ref<platform::GameObject>> TextSizeMarks;
    platform::Ref<platform::Text> MusicVolumeText;
    platform::Ref<platform::Text> EffectsVolumeText;
    // Each switch's On/Off label and its button, in Switch order.
    std::vector<platform::Ref<platform::Text>> Switches;
    std::vector<platform::Ref<platform::Image>> SwitchButtons;
    // Hidden while the game has no key screen to open.
    platform::Ref<platform::GameObject> ControlsButton;

    void Show() override;
    void SelectTextSize(int32_t percent);
    void StepMusicVolume(int32_t tenths);
    void StepEffectsVolume(int32_t tenths);
    void Toggle(Switch which);
    void ShowControls();
    // Reads every control back from the options.
    void SelectButtons();

    // The key screen's menu type, when the game has one.
    static std::optional<MenuType> ControlsMenuType();
    // A volume moved by whole tenths, kept on the tenths grid and within 0..1.
    static float SteppedVolume(float volume, int32_t tenths);

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void AddActions(platform::ScreenActions& actions) override;
};

}  // namespace game
