/*
 * Builds a small game scene for tests of the run and its menus: managers are added by hand, and
 * the UI is written as JSON, registered as a template and instantiated under the canvas.
 * Construction does this in a fixed order; a test then acts through the public pointers and asks
 * which screens are active. Sounds go to one backend shared by the fixtures of the process, which
 * keeps its tallies by voice, so a count is looked up through the voice of the audio manager's
 * source. The save store belongs to the fixture and is detached when it goes.
 */
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "audio/audio_fixture.h"
#include "audio/audio_manager.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "game_flow/register_game_flow_components.h"
#include "localization/localization_manager.h"
#include "menus/in_game_ui.h"
#include "menus/register_menus_components.h"
#include "menus/summary_menu.h"
#include "platform/application.h"
#include "platform/preferences.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_world.h"
#include "progression/account_data.h"
#include "traffic/input_manager.h"

namespace run_test {

// The managers of the game scene without the road: the sound, string table and progress
// record first, then the run state, the input holder and a UI tree whose twelve screens are
// plain, except the in-run controls and the summary, with the menu controller built last.
class RunWorld : public ui_test::UiWorld {
public:
    explicit RunWorld(const std::string& startingMenu = "MainMenu") {
        platform::Application::Reset();
        // A fresh save of its own, so stars earned by an earlier test never show here.
        platform::Preferences::SetStore(&store_);
        // The UI template names its components by string, so their types have to be registered
        // before Instantiate turns those names into components.
        game::RegisterGameFlowComponents();
        game::RegisterMenusComponents();
        AddAudioManager();
        Add<game::LocalizationManager>("LocalizationManager");
        Add<game::AccountData>("AccountData");
        state = &Add<game::GameState>("GameState");
        inputManager = &Add<game::InputManager>("InputManager");
        // The starting menu is part of the template's path because it is also written into the
        // tree: fixtures that start on different menus register different templates.
        scene.Instantiate(platform::TemplateLibrary::Instance().Add("test/run/ui/" + startingMenu,
                                                                    Ui(startingMenu)),
                          &canvas->transform());
        // The menu controller comes out of the template, so it can be looked up only after
        // Instantiate.
        menus = game::MenuManager::Instance.Get();
    }

    game::Menu* Screen(game::MenuType type) const { return menus->GetMenu(type); }
    // Dereferences the screen unchecked, which relies on Ui making one for each name in
    // kMenuTypeNames.
    bool Shown(game::MenuType type) const { return Screen(type)->gameObject().activeSelf(); }
    game::AudioManager& audio() const { return *game::AudioManager::Instance.Get(); }
    // How often the countdown and game-over sounds were started, and the countdown stopped.
    int32_t CountdownsPlayed() const { return Voice(audio().UICountdown).oneShots; }
    int32_t GameOversPlayed() const { return Voice(audio().UIGameOver).oneShots; }
    // A voice that was never stopped has no entry and counts as 0; find is used so that asking
    // adds none.
    int32_t CountdownStops() const {
        const auto found = Backend().stops.find(audio().UICountdown->voice());
        return found == Backend().stops.end() ? 0 : found->second;
    }

    // These three are borrowed: the scene owns the components, and the constructor fills the
    // pointers in.
    game::GameState* state = nullptr;
    game::InputManager* inputManager = nullptr;
    game::MenuManager* menus = nullptr;

    // The preferences hold a bare pointer to store_, so it is taken back here, before the members
    // and then the base with its scene are destroyed.
    ~RunWorld() { platform::Preferences::SetStore(nullptr); }

private:
    platform::MemoryPreferences store_;
    // Remembers one-shots (through the recording backend) and stops, per voice.
    class CountingBackend : public audio_test::RecordingBackend {
    public:
        // A voice's first stop creates its entry at 0 and raises it to 1.
        void Stop(platform::VoiceId voice) override { ++stops[voice]; }
        std::map<platform::VoiceId, int32_t> stops;
    };
    // Outlives every scene, since sources hand their voices back when the scene goes.
    static CountingBackend& Backend() {
        static CountingBackend backend;
        return backend;
    }
    // Returns a copy, default-made when the backend has no record of the source's voice, so counts
    // can be read before any sound has played.
    static audio_test::RecordingBackend::Voice Voice(
        const platform::Ref<platform::AudioSource>& source) {
        const auto found = Backend().voices.find(source->voice());
        return found == Backend().voices.end() ? audio_test::RecordingBackend::Voice{}
                                               : found->second;
    }
    void AddAudioManager() {
        // Set before any source is created, so that their calls reach the counting backend.
        platform::AudioOutput::SetBackend(&Backend());
        auto& root = scene.CreateObject("AudioManager");
        auto source = [&](const char* name, const platform::AudioClip* clip) {
            auto& object = scene.CreateObject(name, &root.transform());
            auto& added = object.AddComponent<platform::AudioSource>();
            added.SetClip(clip);
            return platform::Ref<platform::AudioSource>(&added);
        };
        auto& manager = root.AddComponent<game::AudioManager>();
        // The countdown source gets no clip of its own, since that clip goes to the manager's
        // Countdown field; the game-over source carries its clip itself.
        manager.UICountdown = source("UICountdown", nullptr);
        manager.UIGameOver = source("UIGameOver", gameOverClip.get());
        manager.Countdown = countdownClip.get();
    }
    // The clips are owned here and handed out as raw pointers. Member initialisers run before the
    // constructor body, so both exist by the time AddAudioManager asks for them.
    std::unique_ptr<platform::AudioClip> countdownClip = audio_test::ToneClip("countdown", 0.5f);
    std::unique_ptr<platform::AudioClip> gameOverClip = audio_test::ToneClip("game_over", 0.5f);

    template <class T>
    T& Add(const std::string& name) {
        return scene.CreateObject(name).AddComponent<T>();
    }

    // The JSON for one screen, unrelated to the public Screen lookup. In nlohmann's brace form a
    // list made up of pairs that start with a string becomes an object and other lists become
    // arrays, hence the depth of braces.
    static nlohmann::json Screen(const std::string& name, const std::string& type) {
        nlohmann::json screen = {{"name", name},
                                 {"components", {{{"type", "RectTransform"}}, {{"type", type}}}}};
        if (type == "InGameUI") {
            // Index 1 is the menu component, after the RectTransform; the values name the child
            // objects added just below.
            screen["components"][1]["LeftPedal"] = "Left";
            screen["components"][1]["RightPedal"] = "Right";
            screen["children"] = {
                {{"name", "Left"}, {"components", {{{"type", "RectTransform"}}}}},
                {{"name", "Right"}, {"components", {{{"type", "RectTransform"}}}}}};
        }
        if (type == "SummaryMenu") {
            screen["components"][1]["messageText"] = "Message";
            screen["children"] = {
                {{"name", "Message"},
                 {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}}};
        }
        return screen;
    }

    static nlohmann::json Ui(const std::string& startingMenu) {
        nlohmann::json children = nlohmann::json::array();
        children.push_back({{"name", "Background"},
                            {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}});
        children.push_back({{"name", "Overlay"}, {"components", {{{"type", "RectTransform"}}}}});
        nlohmann::json paths = nlohmann::json::array();
        // One pass makes both the screens and the controller's list of paths, so the two agree in
        // content and order. "SummaryMenu", for example, gives a screen of its own type and the
        // path "../SummaryMenu"; "MainMenu" gives a PlainMenu.
        for (const std::string_view name : game::kMenuTypeNames) {
            const std::string screen(name);
            const std::string type = screen == "InGameUI"      ? "InGameUI"
                                     : screen == "SummaryMenu" ? "SummaryMenu"
                                                               : "PlainMenu";
            children.push_back(Screen(screen, type));
            paths.push_back("../" + screen);
        }
        // Paths are relative to this object: "../Overlay" is a sibling under UI, while "Counter"
        // is one of its own children.
        children.push_back({{"name", "MenuManager"},
                            {"components",
                             {{{"type", "RectTransform"}},
                              {{"type", "MenuManager"},
                               {"Background", "../Background"},
                               {"Overlay", "../Overlay"},
                               {"StartCounter", "Counter"},
                               {"UnlockedStars", "Stars"},
                               {"SpeedBoost", "Boost"},
                               {"BackButton", "BackButton"},
                               {"menus", paths},
                               {"startingMenu", startingMenu}}}},
                            {"children",
                             {{{"name", "Counter"},
                               {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}},
                              {{"name", "Stars"},
                               {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}},
                              {{"name", "Boost"}, {"components", {{{"type", "RectTransform"}}}}},
                              {{"name", "BackButton"},
                               {"components",
                                {{{"type", "RectTransform"}},
                                 {{"type", "Image"}},
                                 {{"type", "Button"}, {"action", "Back"}}}}}}}});
        return {
            {"name", "UI"}, {"components", {{{"type", "RectTransform"}}}}, {"children", children}};
    }
};

}  // namespace run_test
