#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/app_setup.h"
#include "app/game_session.h"
#include "audio/audio_fixture.h"
#include "autopilot/attract_mode.h"
#include "game_flow/game_state.h"
#include "game_flow/menu.h"
#include "game_flow/menu_manager.h"
#include "localization/localization_manager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_assets.h"

namespace game {
// Screens by name in a failure's message.
inline void PrintTo(MenuType type, std::ostream* out) {
    *out << kMenuTypeNames[static_cast<size_t>(type)];
}
}  // namespace game

namespace played_test {

// The window's game, headless: the real game scene with the demo drive behind its menus, a
// recording sound backend, a fresh save, the random generator seeded, and the player's input
// scripted as touches and keys on a 1920×1080 screen. Buttons are pressed as a finger would
// press them: down and up on the middle of where the button is laid out, which reaches only
// the button drawn on top there.
class PlayedGame {
public:
    static constexpr int32_t kWidth = 1920;
    static constexpr int32_t kHeight = 1080;

    explicit PlayedGame(uint32_t seed = 5) {
        app::RegisterComponentTypes();
        platform::Preferences::SetStore(&store);
        platform::AudioOutput::SetBackend(&sound);
        platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
        platform::Application::Reset();
        platform::Random::SetGenerator(nullptr);
        platform::Random::Default().Seed(seed);
        engine = std::make_unique<platform::Engine>(*scene, input);
        platform::Time::Reset();
        platform::LoadSceneFile(*scene, "scenes/game");
        attract = &game::AddAttractMode(*scene);
        game::LocalizationManager::ChangeLanguage(game::Language::EN);
        input.SetScreenSize(0, kWidth, kHeight);
        for (platform::Component* component : scene->components()) {
            if (auto* found = dynamic_cast<platform::Canvas*>(component)) {
                canvas_ = found;
                break;
            }
        }
        Step(2);
    }
    ~PlayedGame() {
        engine.reset();
        scene.reset();
        platform::Time::Reset();
        platform::AudioOutput::SetBackend(nullptr);
        platform::Preferences::SetStore(nullptr);
        game::LocalizationManager::ChangeLanguage(game::Language::PL);
        platform::Application::Reset();
    }
    PlayedGame(const PlayedGame&) = delete;
    PlayedGame& operator=(const PlayedGame&) = delete;

    void Step(int32_t frames = 1) {
        for (int32_t i = 0; i < frames; ++i) {
            engine->Frame(app::GameSession::kStep);
        }
    }
    void Run(float seconds) { Step(static_cast<int32_t>(seconds / app::GameSession::kStep)); }

    game::MenuManager& menus() const { return *game::MenuManager::Instance.Get(); }
    game::GameState& state() const { return *game::GameState::Instance.Get(); }
    game::MenuType Top() const { return menus().LastInQueue(); }

    platform::Canvas* canvas() const { return canvas_.Get(); }

    // The button a finger at a screen point presses: the nearest one above the topmost
    // graphic there that catches touches.
    platform::Button* ButtonAt(glm::vec2 point) const {
        platform::Canvas* root = canvas();
        platform::Graphic* hit = root != nullptr ? root->Raycast(point) : nullptr;
        for (platform::Transform* at = hit != nullptr ? &hit->transform() : nullptr; at != nullptr;
             at = at->parent()) {
            if (auto* button = at->gameObject().GetComponent<platform::Button>()) {
                return button;
            }
        }
        return nullptr;
    }

    static glm::vec2 MiddleOf(const platform::Button& button) {
        const auto* rect = button.gameObject().GetComponent<platform::RectTransform>();
        return rect != nullptr ? rect->screenRect().center() : glm::vec2(-1.0f);
    }

    // Buttons a player can press now: active, interactable and the one a finger on their
    // middle reaches. The pedals are held rather than pressed, and are left out.
    std::vector<platform::Button*> PressableButtons() const {
        std::vector<platform::Button*> active;
        if (platform::Canvas* root = canvas()) {
            root->gameObject().GetComponentsInChildren(active);
        }
        std::vector<platform::Button*> found;
        for (platform::Button* button : active) {
            if (!button->isActiveAndEnabled() || !button->interactable() ||
                !button->pressAction().empty()) {
                continue;
            }
            if (ButtonAt(MiddleOf(*button)) == button) {
                found.push_back(button);
            }
        }
        return found;
    }

    // The pressable button at a path below the scene's UI, e.g. "MainMenu/Cars".
    platform::Button* Pressable(const std::string& path) const {
        for (platform::Button* button : PressableButtons()) {
            if (PathOf(*button).ends_with("/" + path)) {
                return button;
            }
        }
        return nullptr;
    }

    // A finger down and up on the button's middle, then a frame for what it opened.
    void Press(const platform::Button& button) {
        const glm::vec2 point = MiddleOf(button);
        input.TouchDown(input.frame(), 0, point);
        input.TouchUp(input.frame() + 1, 0, point);
        Step(3);
    }
    bool Press(const std::string& path) {
        platform::Button* button = Pressable(path);
        if (button == nullptr) {
            return false;
        }
        Press(*button);
        return true;
    }
    void PressKey(platform::KeyCode key) {
        input.KeyPress(input.frame(), key);
        Step(3);
    }

    // Plays on without touching anything until the screen on top changes or the time is up.
    void WaitForAnotherScreen(float seconds) {
        const game::MenuType before = Top();
        for (int32_t i = 0; i < static_cast<int32_t>(seconds / app::GameSession::kStep); ++i) {
            Step();
            if (Top() != before) {
                return;
            }
        }
    }

    static std::string PathOf(const platform::Component& component) {
        std::string path;
        for (const platform::Transform* at = &component.transform(); at != nullptr;
             at = at->parent()) {
            path = "/" + at->gameObject().name() + path;
        }
        return path;
    }

    platform::MemoryPreferences store;
    audio_test::RecordingBackend sound;
    // Gone before the store and the sound it writes to.
    std::unique_ptr<platform::Scene> scene = std::make_unique<platform::Scene>();
    platform::ScriptedInput input;
    std::unique_ptr<platform::Engine> engine;
    game::AttractMode* attract = nullptr;

private:
    platform::Ref<platform::Canvas> canvas_;
};

}  // namespace played_test
