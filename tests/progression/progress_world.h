/*
 * Builds the world that progression tests run in: it redirects the process-wide preference store,
 * clock and selected language for one test and resets them at the end. The factory methods add a
 * manager to a new object in the inherited scene and return a reference to it. Tests call them
 * singly, to choose which managers exist and in what order, or take the whole set from FullGame.
 * Values meant to look saved go into the store before the managers are created, and only one world
 * may be alive at a time.
 */
#pragma once

#include <string>

#include "audio/audio_manager.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "localization/localization_manager.h"
#include "platform/date_time.h"
#include "platform/preferences.h"
#include "platform/template_library.h"
#include "platform/ui/canvas.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_world.h"
#include "presentation/resources_manager.h"
#include "progression/account_data.h"
#include "progression/achievement_pop_up_manager.h"
#include "progression/register_progression_components.h"
#include "support/locale_environment.h"

namespace progress_test {

// A headless UI world with an in-memory preference store and the managers the progress record
// talks to, created in the order the game scene creates them.
class ProgressWorld : public ui_test::UiWorld {
public:
    static constexpr std::time_t kNow = 1798761600;  // 2027-01-01T00:00:00Z

    ProgressWorld() {
        game::RegisterProgressionComponents();
        // The store member is already constructed when this body runs, and no factory has been
        // called yet, so the managers find this store from the start.
        platform::Preferences::SetStore(&store);
        platform::DateTime::OverrideNow(kNow);
        // This is a static, so a language left by an earlier test would otherwise carry over.
        game::LocalizationManager::selectedLanguage = game::Language::PL;
    }
    // This body runs before members and bases are destroyed. The store dies before the inherited
    // scene does, so the global pointer is cleared here; otherwise it would dangle while the scene
    // goes down.
    ~ProgressWorld() {
        platform::Preferences::SetStore(nullptr);
        platform::DateTime::OverrideNow(std::nullopt);
        game::LocalizationManager::selectedLanguage = game::Language::PL;
    }

    // The texts these tests read are the Polish ones, which a fresh store shows on a Polish
    // system; the machine's own locale must not change them.
    test_support::LocaleEnvironment polishSystem{nullptr, nullptr, "pl_PL.UTF-8"};

    game::AudioManager& Audio() {
        return scene.CreateObject("Audio").AddComponent<game::AudioManager>();
    }
    game::LocalizationManager& Strings() {
        return scene.CreateObject("Strings").AddComponent<game::LocalizationManager>();
    }
    // Palettes of 4 colours for every car, red channel = car number / 10, green = colour / 10.
    game::ResourcesManager& Resources() {
        auto& resources = scene.CreateObject("Resources").AddComponent<game::ResourcesManager>();
        resources.achievement = &platform::TemplateLibrary::Instance().Load("ui/achievement_tile");
        const auto& sprites = platform::SpriteLibrary::Instance();
        resources.StarOn = sprites.Find("icons/star_on");
        resources.StarOff = sprites.Find("icons/star_off");
        resources.achievementIcons = {sprites.Find("icons/track_distance"),
                                      sprites.Find("icons/track_score"),
                                      sprites.Find("icons/track_time")};
        resources.LockedAchievementColor1 = {0.1f, 0.1f, 0.1f, 1.0f};
        resources.LockedAchievementColor2 = {0.2f, 0.2f, 0.2f, 1.0f};
        // Each track has its own channel (red distance, green score, blue time) and its second
        // colour is half as bright, so a colour read in a test tells which field it came from.
        resources.DistanceAchievementColor1 = {1.0f, 0.0f, 0.0f, 1.0f};
        resources.DistanceAchievementColor2 = {0.5f, 0.0f, 0.0f, 1.0f};
        resources.ScoreAchievementColor1 = {0.0f, 1.0f, 0.0f, 1.0f};
        resources.ScoreAchievementColor2 = {0.0f, 0.5f, 0.0f, 1.0f};
        resources.TimeAchievementColor1 = {0.0f, 0.0f, 1.0f, 1.0f};
        resources.TimeAchievementColor2 = {0.0f, 0.0f, 0.5f, 1.0f};
        resources.StarOnColor = {1.0f, 0.8f, 0.2f, 1.0f};
        resources.StarOffColor = {0.5f, 0.5f, 0.5f, 1.0f};
        for (int car = 0; car < 7; ++car) {
            // The reference holds only until the next emplace_back on the outer list, so each
            // palette is filled within its own pass. Car 3, colour 2 becomes (0.3, 0.2, 0, 1).
            game::ColorPalette& palette = resources.CarColorPalettes.emplace_back();
            for (int color = 0; color < 4; ++color) {
                palette.color.emplace_back(car / 10.0f, color / 10.0f, 0.0f, 1.0f);
            }
        }
        return resources;
    }
    game::MenuManager& Menu() {
        auto& menu =
            scene.CreateObject("Menu", &canvas->transform()).AddComponent<game::MenuManager>();
        auto& label = scene.CreateObject("Stars", &menu.transform());
        label.AddComponent<platform::RectTransform>();
        menu.UnlockedStars = &label.AddComponent<platform::Text>();
        auto& popUps = menu.gameObject().AddComponent<platform::RectTransform>();
        // Anchors from 0 to 1 with no size delta stretch the menu over its parent, the canvas.
        popUps.SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
        popUps.SetSizeDelta(glm::vec2(0.0f));
        menu.PopUps = &menu.gameObject();
        return menu;
    }
    game::AccountData& Account() {
        return scene.CreateObject("Account").AddComponent<game::AccountData>();
    }
    // Registers on its first frame, as in the game.
    game::AchievementPopUpManager& PopUps() {
        auto& popUps = scene.CreateObject("PopUps").AddComponent<game::AchievementPopUpManager>();
        Step();
        return popUps;
    }
    // Everything a running game has, in the game scene's order.
    game::AccountData& FullGame() {
        // PopUps comes last because it also steps a frame, which should find the other managers in
        // place. Call this once per world: a second call would add a second set.
        Audio();
        Strings();
        Resources();
        game::AccountData& account = Account();
        Menu();
        PopUps();
        return account;
    }

    platform::MemoryPreferences store;
};

}  // namespace progress_test
