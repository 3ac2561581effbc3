/*
 * Builds the game scene in memory for a test and drives it by hand, one fixed step at a time. The
 * constructor puts test doubles into the global services, loads the scene and runs one frame; a
 * test then acts through menus() and account() and calls Step when frames have to pass. The
 * destructor takes the doubles out again. The free functions turn laid-out objects into canvas
 * rectangles that tests can compare.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/app_setup.h"
#include "audio/audio_fixture.h"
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
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_assets.h"
#include "progression/account_data.h"

namespace screen_test {

// The real game scene with its real screens, headless, at a fixed step, its sound going to a
// recording backend and the random generator seeded.
class ScreenWorld : public testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    // The store and the backend are set before the scene loads, so what it reads or plays while
    // loading already goes to the test's own objects.
    explicit ScreenWorld(uint64_t seed = 11) {
        platform::Preferences::SetStore(&store);
        platform::AudioOutput::SetBackend(&backend);
        app::RegisterComponentTypes();
        platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
        platform::Application::Reset();
        platform::Random::SetGenerator(nullptr);
        platform::Random::Default().Seed(seed);
        engine = std::make_unique<platform::Engine>(scene, input);
        platform::Time::Reset();
        platform::LoadSceneFile(scene, "scenes/game");
        game::LocalizationManager::ChangeLanguage(game::Language::EN);
        Step();
    }
    // The engine goes first, while the scene and the input it was given still exist. The globals
    // let go of the store and the backend here because both members are destroyed right after this
    // body.
    ~ScreenWorld() override {
        engine.reset();
        platform::Time::Reset();
        platform::AudioOutput::SetBackend(nullptr);
        platform::Preferences::SetStore(nullptr);
        game::LocalizationManager::ChangeLanguage(game::Language::PL);
        platform::Application::Reset();
    }

    void Step(int32_t frames = 1) {
        for (int32_t i = 0; i < frames; ++i) {
            engine->Frame(kStep);
        }
    }
    game::MenuManager& menus() { return *game::MenuManager::Instance.Get(); }
    game::AccountData& account() { return *game::AccountData::Instance.Get(); }

    platform::MemoryPreferences store;
    audio_test::RecordingBackend backend;
    platform::Scene scene;
    platform::ScriptedInput input;
    std::unique_ptr<platform::Engine> engine;
};

inline platform::UiRect RectOf(const platform::GameObject& object) {
    return object.GetComponent<platform::RectTransform>()->canvasRect();
}

// Where a label's glyphs land on the canvas: its laid-out block placed in its box by its
// alignment (canvas units, y up).
inline platform::UiRect InkOf(platform::Text& text) {
    const platform::UiRect box = RectOf(text.gameObject());
    const glm::vec2 ink = text.layout().size();
    // The alignment counts row by row from the upper left: 5 gives column 5 % 3 = 2, so right, and
    // row 5 / 3 = 1, so middle. An 80 wide text in a 200 wide box then starts 120 from its left
    // edge.
    const auto anchor = static_cast<int32_t>(text.alignment());
    const float column = static_cast<float>(anchor % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    const float row = static_cast<float>(anchor / 3) * 0.5f;     // 0 upper, 0.5 middle, 1 lower
    const float left = box.min.x + (box.width() - ink.x) * column;
    const float top = box.max.y - (box.height() - ink.y) * row;
    return platform::UiRect{{left, top - ink.y}, {left + ink.x, top}};
}

inline bool Overlap(const platform::UiRect& a, const platform::UiRect& b) {
    return !a.Intersect(b).empty();
}

}  // namespace screen_test
