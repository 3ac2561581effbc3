#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "audio/audio_manager.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "game_flow/register_game_flow_components.h"
#include "localization/localization_manager.h"
#include "menus/in_game_ui.h"
#include "menus/register_menus_components.h"
#include "menus/summary_menu.h"
#include "platform/application.h"
#include "platform/template.h"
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
        game::RegisterGameFlowComponents();
        game::RegisterMenusComponents();
        Add<game::AudioManager>("AudioManager");
        Add<game::LocalizationManager>("LocalizationManager");
        Add<game::AccountData>("AccountData");
        state = &Add<game::GameState>("GameState");
        inputManager = &Add<game::InputManager>("InputManager");
        scene.Instantiate(platform::TemplateLibrary::Instance().Add("test/run/ui/" + startingMenu,
                                                                    Ui(startingMenu)),
                          &canvas->transform());
        menus = game::MenuManager::Instance.Get();
    }

    game::Menu* Screen(game::MenuType type) const { return menus->GetMenu(type); }
    bool Shown(game::MenuType type) const { return Screen(type)->gameObject().activeSelf(); }
    game::AudioManager& audio() const { return *game::AudioManager::Instance.Get(); }

    game::GameState* state = nullptr;
    game::InputManager* inputManager = nullptr;
    game::MenuManager* menus = nullptr;

private:
    template <class T>
    T& Add(const std::string& name) {
        return scene.CreateObject(name).AddComponent<T>();
    }

    static nlohmann::json Screen(const std::string& name, const std::string& type) {
        nlohmann::json screen = {{"name", name},
                                 {"components", {{{"type", "RectTransform"}}, {{"type", type}}}}};
        if (type == "InGameUI") {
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
        for (const std::string_view name : game::kMenuTypeNames) {
            const std::string screen(name);
            const std::string type = screen == "InGameUI"      ? "InGameUI"
                                     : screen == "SummaryMenu" ? "SummaryMenu"
                                                               : "PlainMenu";
            children.push_back(Screen(screen, type));
            paths.push_back("../" + screen);
        }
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
