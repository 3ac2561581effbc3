#pragma once

#include "game_flow/menu.h"
#include "localization/localized_string.h"
#include "platform/ref.h"

namespace platform {
class Image;
struct Sprite;
}  // namespace platform

namespace game {

// Music, sound effects and the language, each a button whose sprite shows its state, and the
// way to the accessibility options. Every
// change is stored at once; the buttons are read back from the audio manager and the string
// table each time the screen shows and after each change.
class SettingsMenu : public Menu {
public:
    platform::Ref<platform::Image> MusicButton;
    platform::Ref<platform::Image> SoundButton;
    platform::Ref<platform::Image> ENButton;
    platform::Ref<platform::Image> PLButton;
    const platform::Sprite* MusicOn = nullptr;
    const platform::Sprite* MusicOff = nullptr;
    const platform::Sprite* SoundOn = nullptr;
    const platform::Sprite* SoundOff = nullptr;
    const platform::Sprite* PLOn = nullptr;
    const platform::Sprite* PLOff = nullptr;
    const platform::Sprite* ENOn = nullptr;
    const platform::Sprite* ENOff = nullptr;

    void Show() override;
    void ToggleSound();
    void ToggleMusic();
    void SelectEN() { SelectLanguage(Language::EN); }
    void SelectPL() { SelectLanguage(Language::PL); }
    void SelectSoundButton();
    void SelectMusicButton();
    void SelectLanguageButtons();
    void SelectButtons();

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void AddActions(platform::ScreenActions& actions) override;

private:
    void SelectLanguage(Language language);
};

}  // namespace game
