/*
 * Runs the settings screen: each press writes the new choice through the account data, then
 * redraws the buttons from the state held elsewhere. No on or off flag is kept here; the audio
 * manager and the localization manager are asked each time, so a redraw has to follow the change.
 * Sprites are looked up by name while the layout is read, and used later whenever a button is
 * redrawn.
 */
#include "menus/settings_menu.h"

#include <string>

#include "audio/audio_manager.h"
#include "game_flow/menu_manager.h"
#include "localization/localization_manager.h"
#include "menus/localized_text.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_library.h"
#include "progression/account_data.h"

namespace game {

namespace {

// An absent key leaves the sprite pointer as it was, which is null by default. A name the library
// doesn't know sets it to null and is reported through Fail.
void ReadSprite(platform::FieldReader& fields, std::string_view key, const platform::Sprite*& out) {
    if (!fields.Has(key)) {
        return;
    }
    std::string name;
    fields.Read(key, name);
    out = platform::SpriteLibrary::Instance().Find(name);
    if (out == nullptr) {
        fields.Fail(key, "no sprite named \"" + name + "\"");
    }
}

void ShowSprite(const platform::Ref<platform::Image>& button, bool on,
                const platform::Sprite* onSprite, const platform::Sprite* offSprite) {
    if (platform::Image* image = button.Get()) {
        image->SetSprite(on ? onSprite : offSprite);
    }
}

}  // namespace

void SettingsMenu::ReadFields(platform::FieldReader& fields) {
    fields.Read("MusicButton", MusicButton);
    fields.Read("SoundButton", SoundButton);
    fields.Read("ENButton", ENButton);
    fields.Read("PLButton", PLButton);
    ReadSprite(fields, "MusicOn", MusicOn);
    ReadSprite(fields, "MusicOff", MusicOff);
    ReadSprite(fields, "SoundOn", SoundOn);
    ReadSprite(fields, "SoundOff", SoundOff);
    ReadSprite(fields, "PLOn", PLOn);
    ReadSprite(fields, "PLOff", PLOff);
    ReadSprite(fields, "ENOn", ENOn);
    ReadSprite(fields, "ENOff", ENOff);
}

void SettingsMenu::AddActions(platform::ScreenActions& actions) {
    actions["ToggleSound"] = [this] { ToggleSound(); };
    actions["ToggleMusic"] = [this] { ToggleMusic(); };
    actions["SelectEN"] = [this] { SelectEN(); };
    actions["SelectPL"] = [this] { SelectPL(); };
    actions["ShowAccessibilityMenu"] = [] {
        if (MenuManager* menus = MenuManager::Instance.Get()) {
            menus->ShowMenu(MenuType::AccessibilityMenu);
        }
    };
}

void SettingsMenu::Show() {
    Menu::Show();
    SelectButtons();
}

void SettingsMenu::ToggleSound() {
    AudioManager* audio = AudioManager::Instance.Get();
    AccountData* account = AccountData::Instance.Get();
    if (audio == nullptr || account == nullptr) {
        return;
    }
    // The new value is the opposite of the audio manager's flag, not of anything stored on this
    // screen. Without either manager the press changes nothing.
    account->SetSound(!audio->soundEnabled);
    // The flag is read afresh after SetSound, so the click is played only if sound is on by now;
    // switching it off skips both calls.
    if (audio->soundEnabled) {
        audio->ServeAudioSources();
        audio->PlayUIClick();
    }
    SelectSoundButton();
}

void SettingsMenu::ToggleMusic() {
    AudioManager* audio = AudioManager::Instance.Get();
    AccountData* account = AccountData::Instance.Get();
    if (audio == nullptr || account == nullptr) {
        return;
    }
    account->SetMusic(!audio->musicEnabled);
    SelectMusicButton();
}

void SettingsMenu::SelectLanguage(Language language) {
    if (AccountData* account = AccountData::Instance.Get()) {
        account->SetLanguage(language);
    }
    // The language changes even when there is no account to store it in, unlike the two toggles.
    // This must come before the button redraw, which reads selectedLanguage, and before the labels
    // are refreshed.
    LocalizationManager::ChangeLanguage(language);
    SelectLanguageButtons();
    // The labels of the screens in view take the new language at once, not only next time.
    LocalizedText::RefreshAll(scene());
}

void SettingsMenu::SelectSoundButton() {
    const AudioManager* audio = AudioManager::Instance.Get();
    // With no audio manager the button shows its off sprite.
    ShowSprite(SoundButton, audio != nullptr && audio->soundEnabled, SoundOn, SoundOff);
}

void SettingsMenu::SelectMusicButton() {
    const AudioManager* audio = AudioManager::Instance.Get();
    ShowSprite(MusicButton, audio != nullptr && audio->musicEnabled, MusicOn, MusicOff);
}

void SettingsMenu::SelectLanguageButtons() {
    const Language language = LocalizationManager::selectedLanguage;
    // Each button is compared on its own, so with EN selected this one takes PLOff and the next
    // ENOn.
    ShowSprite(PLButton, language == Language::PL, PLOn, PLOff);
    ShowSprite(ENButton, language == Language::EN, ENOn, ENOff);
}

void SettingsMenu::SelectButtons() {
    SelectLanguageButtons();
    SelectSoundButton();
    SelectMusicButton();
}

}  // namespace game
