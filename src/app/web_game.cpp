#include "app/web_game.h"

#include <algorithm>
#include <optional>

#include "app/app_setup.h"
#include "autopilot/attract_mode.h"
#include "game_flow/game_state.h"
#include "game_flow/loader_script.h"
#include "game_flow/menu_manager.h"
#include "game_flow/watch_again.h"
#include "platform/backends/gl_renderer.h"
#include "platform/backends/web_canvas.h"
#include "platform/content_loader.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_frame_renderer.h"
#include "progression/account_data.h"

#include <nlohmann/json.hpp>

namespace app {

namespace {

// The same scenes and splash length as the desktop game.
constexpr int32_t kSplashFrames = 2;
constexpr int32_t kLongestSplash = 600;
constexpr std::string_view kLoaderScene = "scenes/loader";
constexpr std::string_view kGameScene = "scenes/game";
// A frame after a long stall (a breakpoint, a slow tab) counts as this long, as on the desktop.
constexpr float kLongestStep = 0.25f;

void PauseRunInProgress() {
    game::MenuManager* menus = game::MenuManager::Instance.Get();
    // A hidden page runs no frames: a look at a fault goes on to its summary at once.
    if (menus != nullptr && menus->inFaultView()) {
        menus->Back();
        return;
    }
    if (menus != nullptr && game::GameState::IsPlaying() && !menus->menuQueue.empty() &&
        menus->LastInQueue() == game::MenuType::InGameUI) {
        menus->ShowPauseMenu();
    }
}

}  // namespace

struct WebGame::Parts {
    std::unique_ptr<platform::WebCanvas> canvas;
    std::unique_ptr<platform::GlRenderer> renderer;
    platform::UiDrawList uiList;
    std::optional<platform::UiFrameRenderer> frameRenderer;
    SoundOutput sound;
    // The splash's scene until the loader asks for the game's, then the game's.
    std::unique_ptr<platform::Scene> scene;
    std::unique_ptr<platform::Engine> engine;
    bool inGame = false;
};

std::unique_ptr<WebGame> WebGame::Start(const CommandLine& options, std::string& error) {
    SetUpCommon(options);
    platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
    auto parts = std::make_unique<Parts>();
    parts->canvas = platform::WebCanvas::Create(error);
    if (parts->canvas == nullptr) {
        return nullptr;
    }
    parts->renderer = platform::GlRenderer::Create(*parts->canvas, true, error);
    if (parts->renderer == nullptr) {
        error = "cannot draw with " + parts->canvas->rendererName() + ": " + error;
        return nullptr;
    }
    // The browser composites the canvas itself; waiting on the GPU here would only stall.
    parts->renderer->SetFrameSync(platform::GlRenderer::FrameSync::None);
    parts->renderer->SetUiDrawList(&parts->uiList);
    parts->frameRenderer.emplace(*parts->renderer, parts->uiList);

    platform::Time::Reset();
    parts->scene = std::make_unique<platform::Scene>();
    platform::Scene::SetCurrent(parts->scene.get());
    parts->engine = std::make_unique<platform::Engine>(*parts->scene, parts->canvas->events());
    parts->engine->SetRenderer(&*parts->frameRenderer);
    platform::LoadSceneFile(*parts->scene, kLoaderScene);
    return std::unique_ptr<WebGame>(new WebGame(std::move(parts)));
}

WebGame::WebGame(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

WebGame::~WebGame() {
    parts_->engine.reset();
    platform::Scene::SetCurrent(nullptr);
    parts_->scene.reset();
}

void WebGame::EnterGameScene(const std::string& sceneId) {
    parts_->engine.reset();
    platform::Scene::SetCurrent(nullptr);
    parts_->scene = std::make_unique<platform::Scene>();
    platform::Scene::SetCurrent(parts_->scene.get());
    parts_->engine = std::make_unique<platform::Engine>(*parts_->scene, parts_->canvas->events());
    parts_->engine->SetRenderer(&*parts_->frameRenderer);
    platform::Time::Reset();
    platform::LoadSceneFile(*parts_->scene, sceneId);
    game::AddAttractMode(*parts_->scene);
    parts_->inGame = true;
}

void WebGame::Frame(double nowMs) {
    Parts& parts = *parts_;
    const bool visible = parts.canvas->visible();
    if (!visible) {
        if (wasVisible_) {
            PauseRunInProgress();
        }
        wasVisible_ = false;
        lastMs_ = -1.0;
        return;
    }
    wasVisible_ = true;
    parts.canvas->Resize();
    const float step =
        lastMs_ < 0.0 ? 1.0f / 60.0f : static_cast<float>((nowMs - lastMs_) / 1000.0);
    lastMs_ = nowMs;
    parts.engine->Frame(std::clamp(step, 0.0f, kLongestStep));
    parts.sound.Update(std::clamp(step, 0.0f, kLongestStep));
    ++framesDrawn_;
    if (!parts.inGame) {
        ++splashFrames_;
        if ((splashFrames_ >= kSplashFrames && game::LoaderScript::HasRequest()) ||
            splashFrames_ > kLongestSplash) {
            EnterGameScene(game::LoaderScript::TakeRequest().value_or(std::string(kGameScene)));
        }
    }
}

std::string WebGame::Status() const {
    nlohmann::json status = {{"frames", framesDrawn_},
                             {"screen", ""},
                             {"playing", false},
                             {"distance", 0.0f},
                             {"stars", 0},
                             {"watching", game::WatchAgain::Instance().active()}};
    if (const game::MenuManager* menus = game::MenuManager::Instance.Get();
        menus != nullptr && !menus->menuQueue.empty()) {
        status["screen"] = game::kMenuTypeNames[static_cast<size_t>(menus->LastInQueue())];
    }
    if (const game::GameState* state = game::GameState::Instance.Get()) {
        // The drive behind the starting screen is nobody's run.
        status["playing"] = game::GameState::IsPlaying() && !state->attract;
        status["distance"] = state->attract ? 0.0f : state->distance;
    }
    if (const game::AccountData* account = game::AccountData::Instance.Get()) {
        status["stars"] = account->sumOfStars;
    }
    return status.dump();
}

}  // namespace app
