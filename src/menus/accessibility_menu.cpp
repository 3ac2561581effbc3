/*
 * Turns button presses on the options screen into stored player options and redraws the controls
 * from what was stored. The actions set up in AddActions lead to handlers that write through a
 * PlayerOptions setter and then call SelectButtons, which reads PlayerOptions::Current() afresh,
 * so the menu keeps no second copy of a setting that could drift. The volume handlers also have
 * the audio pick up the new level between the two steps. ShowControls changes no option and opens
 * another menu instead.
 */
#include "menus/accessibility_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/audio_manager.h"
#include "game_flow/menu_manager.h"
#include "localization/localization_manager.h"
#include "options/player_options.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

namespace {

const glm::vec4 kChosenColor{0.165f, 0.435f, 0.816f, 1.0f};  // #2a6fd0, the settings' buttons
const glm::vec4 kOtherColor{0.165f, 0.227f, 0.290f, 1.0f};  // #2a3a4a

// A reference that resolves to null is skipped, so a button that is not there does not stop the
// rest of the screen from being redrawn.
void Colour(const platform::Ref<platform::Image>& button, bool chosen) {
    if (platform::Image* image = button.Get()) {
        image->SetColor(chosen ? kChosenColor : kOtherColor);
    }
}

// Rounds to the nearest whole percent instead of cutting the fraction off: 0.456 is shown as
// "46%".
std::string Percent(float volume) {
    return std::to_string(static_cast<int32_t>(std::lround(volume * 100.0f))) + "%";
}

void Write(const platform::Ref<platform::Text>& label, std::string_view text) {
    if (platform::Text* found = label.Get()) {
        found->SetText(text);
    }
}

bool SwitchOn(AccessibilityMenu::Switch which) {
    const PlayerOptions& options = PlayerOptions::Current();
    switch (which) {
        case AccessibilityMenu::Switch::Captions:
            return options.captions;
        case AccessibilityMenu::Switch::ReducedMotion:
            return options.reducedMotion;
        case AccessibilityMenu::Switch::SlowerTraffic:
            return options.slowerTraffic;
        case AccessibilityMenu::Switch::SingleSwitch:
            return options.singleSwitch;
    }
    // Reached only by a value outside the four enumerators, which counts as off.
    return false;
}

}  // namespace

void AccessibilityMenu::ReadFields(platform::FieldReader& fields) {
    fields.Read("TextSizeButtons", TextSizeButtons);
    fields.Read("TextSizeMarks", TextSizeMarks);
    fields.Read("MusicVolumeText", MusicVolumeText);
    fields.Read("EffectsVolumeText", EffectsVolumeText);
    fields.Read("Switches", Switches);
    fields.Read("SwitchButtons", SwitchButtons);
    fields.Read("ControlsButton", ControlsButton);
    // Each length is checked only when the field is present, so leaving a list out is not an error
    // here. SelectButtons copes with such an empty list by testing every index before use.
    const size_t sizes = PlayerOptions::kTextSizes.size();
    if (fields.Has("TextSizeButtons") && TextSizeButtons.size() != sizes) {
        fields.Fail("TextSizeButtons",
                    "expected " + std::to_string(sizes) + " buttons, one per text size");
    }
    if (fields.Has("TextSizeMarks") && TextSizeMarks.size() != sizes) {
        fields.Fail("TextSizeMarks",
                    "expected " + std::to_string(sizes) + " marks, one per text size");
    }
    if (fields.Has("Switches") && Switches.size() != kSwitchCount) {
        fields.Fail("Switches",
                    "expected 4 labels: captions, reduced motion, slower traffic, single switch");
    }
    if (fields.Has("SwitchButtons") && SwitchButtons.size() != kSwitchCount) {
        fields.Fail("SwitchButtons",
                    "expected 4 buttons: captions, reduced motion, slower traffic, single switch");
    }
}

void AccessibilityMenu::AddActions(platform::ScreenActions& actions) {
    // The action name is made from the size itself, so a size of 100 would answer to
    // "TextSize100", and a size added to kTextSizes gets its action without a change here. The
    // lambdas keep a plain this, so the actions must not be run after the menu is gone.
    for (const int32_t percent : PlayerOptions::kTextSizes) {
        actions["TextSize" + std::to_string(percent)] = [this, percent] {
            SelectTextSize(percent);
        };
    }
    actions["MusicVolumeDown"] = [this] { StepMusicVolume(-1); };
    actions["MusicVolumeUp"] = [this] { StepMusicVolume(1); };
    actions["EffectsVolumeDown"] = [this] { StepEffectsVolume(-1); };
    actions["EffectsVolumeUp"] = [this] { StepEffectsVolume(1); };
    actions["ToggleCaptions"] = [this] { Toggle(Switch::Captions); };
    actions["ToggleReducedMotion"] = [this] { Toggle(Switch::ReducedMotion); };
    actions["ToggleSlowerTraffic"] = [this] { Toggle(Switch::SlowerTraffic); };
    actions["ToggleSingleSwitch"] = [this] { Toggle(Switch::SingleSwitch); };
    actions["ShowControlsMenu"] = [this] { ShowControls(); };
}

// Redraws at each showing, so options changed elsewhere while the screen was closed are displayed
// correctly.
void AccessibilityMenu::Show() {
    Menu::Show();
    SelectButtons();
}

void AccessibilityMenu::SelectTextSize(int32_t percent) {
    PlayerOptions::SetTextSize(percent);
    SelectButtons();
}

// Rounding to whole tenths before the step stops float errors from adding up over many presses and
// brings an odd value onto the grid: 0.34 one step up is round(3.4) + 1 = 4, giving 0.4. At full
// volume a step up makes 11, which the clamp returns to 10, so the result stays 1.0.
float AccessibilityMenu::SteppedVolume(float volume, int32_t tenths) {
    const float onGrid = std::round(volume * 10.0f) + static_cast<float>(tenths);
    return std::clamp(onGrid, 0.0f, 10.0f) / 10.0f;
}

void AccessibilityMenu::StepMusicVolume(int32_t tenths) {
    PlayerOptions::SetMusicVolume(SteppedVolume(PlayerOptions::Current().musicVolume, tenths));
    // ApplyVolumes is passed no value, so the new volume has to be stored before this call.
    AudioManager::ApplyVolumes();
    SelectButtons();
}

void AccessibilityMenu::StepEffectsVolume(int32_t tenths) {
    PlayerOptions::SetEffectsVolume(SteppedVolume(PlayerOptions::Current().effectsVolume, tenths));
    AudioManager::ApplyVolumes();
    SelectButtons();
}

// The new state is the opposite of the stored one, not of what the label shows. A switch added to
// the enum needs a case both here and in SwitchOn, and kSwitchCount has to grow with it.
void AccessibilityMenu::Toggle(Switch which) {
    const bool on = !SwitchOn(which);
    switch (which) {
        case Switch::Captions:
            PlayerOptions::SetCaptions(on);
            break;
        case Switch::ReducedMotion:
            PlayerOptions::SetReducedMotion(on);
            break;
        case Switch::SlowerTraffic:
            PlayerOptions::SetSlowerTraffic(on);
            break;
        case Switch::SingleSwitch:
            PlayerOptions::SetSingleSwitch(on);
            break;
    }
    SelectButtons();
}

// Looks the menu up by name, so this compiles whether or not MenuType has such an entry. The
// position found is cast straight to MenuType, which requires kMenuTypeNames to list the names in
// enum order, starting from value 0.
std::optional<MenuType> AccessibilityMenu::ControlsMenuType() {
    const auto found = std::find(kMenuTypeNames.begin(), kMenuTypeNames.end(), "ControlsMenu");
    if (found == kMenuTypeNames.end()) {
        return std::nullopt;
    }
    return static_cast<MenuType>(found - kMenuTypeNames.begin());
}

void AccessibilityMenu::ShowControls() {
    MenuManager* menus = MenuManager::Instance.Get();
    const std::optional<MenuType> controls = ControlsMenuType();
    // The press does nothing unless there is a manager, the type exists and the manager really
    // holds that menu.
    if (menus != nullptr && controls && menus->GetMenu(*controls) != nullptr) {
        menus->ShowMenu(*controls);
    }
}

void AccessibilityMenu::SelectButtons() {
    const PlayerOptions& options = PlayerOptions::Current();
    for (size_t i = 0; i < PlayerOptions::kTextSizes.size(); ++i) {
        // Compared by value, so a stored size that is not in kTextSizes leaves every button in the
        // other colour and every mark hidden.
        const bool chosen = PlayerOptions::kTextSizes[i] == options.textSizePercent;
        if (i < TextSizeButtons.size()) {
            Colour(TextSizeButtons[i], chosen);
        }
        if (i < TextSizeMarks.size()) {
            if (platform::GameObject* mark = TextSizeMarks[i].Get()) {
                mark->SetActive(chosen);
            }
        }
    }
    Write(MusicVolumeText, Percent(options.musicVolume));
    Write(EffectsVolumeText, Percent(options.effectsVolume));
    for (int32_t i = 0; i < kSwitchCount; ++i) {
        // The cast relies on the enumerators running from 0 to kSwitchCount - 1 without gaps.
        const bool on = SwitchOn(static_cast<Switch>(i));
        const auto index = static_cast<size_t>(i);
        if (index < Switches.size()) {
            Write(Switches[index],
                  Localized(on ? LocalizedString::OPTION_ON : LocalizedString::OPTION_OFF));
        }
        if (index < SwitchButtons.size()) {
            Colour(SwitchButtons[index], on);
        }
    }
    if (platform::GameObject* controls = ControlsButton.Get()) {
        const MenuManager* menus = MenuManager::Instance.Get();
        const std::optional<MenuType> type = ControlsMenuType();
        // The same test as in ShowControls, so the button is visible just when pressing it would
        // open something. It is repeated at every redraw because the manager's menus may differ by
        // then.
        controls->SetActive(menus != nullptr && type && menus->GetMenu(*type) != nullptr);
    }
}

}  // namespace game
