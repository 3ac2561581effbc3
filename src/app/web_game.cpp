/*
 * Builds the game for a page and steps it one call at a time. Start creates the canvas, then the
 * renderer, the interface drawing, the world and the loop, in that order because each one is built
 * from something made before it. Frame then asks the canvas whether the page is visible and either
 * pauses the run or steps the loop, which calls back into the world and the sound. Status reads
 * the game's global instances and tolerates those that do not exist yet.
 */
#include "app/web_game.h"

#include <optional>

#include "app/app_setup.h"
#include "app/frame_loop.h"
#include "app/game_world.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "game_flow/watch_again.h"
#include "options/player_options.h"
#include "platform/backends/gl_renderer.h"
#include "platform/backends/web_canvas.h"
#include "progression/account_data.h"

#include <nlohmann/json.hpp>

namespace app {

namespace {

// Frame calls this once as the page goes from visible to hidden. The fault view is dealt with
// first and returns, so one call never both leaves that view and opens the pause menu.
void PauseRunInProgress() {
    game::MenuManager* menus = game::MenuManager::Instance.Get();
    // A hidden page runs no frames: a look at a fault goes on to its summary at once.
    if (menus != nullptr && menus->inFaultView()) {
        menus->Back();
        return;
    }
    // The in-run screen must be the last in the queue: with another screen over it, such as the
    // pause menu, no second one is opened. The empty check has to come before LastInQueue is
    // asked.
    if (menus != nullptr && game::GameState::IsPlaying() && !menus->menuQueue.empty() &&
        menus->LastInQueue() == game::MenuType::InGameUI) {
        menus->ShowPauseMenu();
    }
}

}  // namespace

// The optionals let the later parts be built in place once the things they refer to exist.
struct WebGame::Parts {
    std::unique_ptr<platform::WebCanvas> canvas;
    std::unique_ptr<platform::GlRenderer> renderer;
    std::optional<InterfaceDrawing> drawing;
    SoundOutput sound;
    std::optional<GameWorld> world;
    // The desktop game's loop, stepped once per animation frame at the browser's clock.
    std::optional<FrameLoop> loop;
};

std::unique_ptr<WebGame> WebGame::Start(const CommandLine& options, std::string& error) {
    StartUp(options);
    auto parts = std::make_unique<Parts>();
    parts->canvas = platform::WebCanvas::Create(error);
    if (parts->canvas == nullptr) {
        return nullptr;
    }
    parts->renderer = platform::GlRenderer::Create(*parts->canvas, true, error);
    if (parts->renderer == nullptr) {
        // The right side is put together before the assignment, so the renderer's own reason is
        // still there to be appended.
        error = "cannot draw with " + parts->canvas->rendererName() + ": " + error;
        return nullptr;
    }
    // The browser composites the canvas itself; waiting on the GPU here would only stall.
    parts->renderer->SetFrameSync(platform::GlRenderer::FrameSync::None);
    parts->drawing.emplace(*parts->renderer);
    parts->world.emplace(parts->canvas->events(), &parts->drawing->renderer());
    parts->world->OpenSplash();
    // The loop's callbacks keep references into Parts. They stay valid after the return because
    // Parts lives on the heap and only the pointer to it is moved.
    GameWorld& world = *parts->world;
    parts->loop.emplace(Pace::Paced, [&world](float step) { return world.Frame(step); });
    SoundOutput& sound = parts->sound;
    parts->loop->SetSoundFeed([&sound](float step) { sound.Update(step); });
    return std::unique_ptr<WebGame>(new WebGame(std::move(parts)));
}

WebGame::WebGame(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

// The loop's step function refers to the world, so the loop is freed first. The rest goes with
// Parts in reverse order of declaration, the canvas last.
WebGame::~WebGame() {
    parts_->loop.reset();
    parts_->world.reset();
}

void WebGame::Frame(double nowMs) {
    Parts& parts = *parts_;
    if (!parts.canvas->visible()) {
        if (wasVisible_) {
            PauseRunInProgress();
        }
        wasVisible_ = false;
        // Done on every hidden call, so that the time spent hidden is not played as one long step
        // when the page returns.
        parts.loop->RestartClock();
        return;
    }
    wasVisible_ = true;
    parts.canvas->Resize();
    // The browser counts in milliseconds and the loop in seconds: 2500 becomes 2.5.
    parts.loop->StepAt(nowMs / 1000.0);
}

int32_t WebGame::framesDrawn() const {
    return parts_->loop->frames();
}

// Every key starts with a default, so a script finds the same keys before the menus, the game
// state or the account exist.
std::string WebGame::Status() const {
    nlohmann::json status = {{"frames", framesDrawn()},
                             {"screen", ""},
                             {"playing", false},
                             {"distance", 0.0f},
                             {"stars", 0},
                             {"watching", game::WatchAgain::Instance().active()}};
    if (const game::MenuManager* menus = game::MenuManager::Instance.Get();
        menus != nullptr && !menus->menuQueue.empty()) {
        // The name is looked up by the enum's value, so kMenuTypeNames must keep the order of
        // MenuType.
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
    const game::PlayerOptions& options = game::PlayerOptions::Current();
    status["options"] = {{"textSize", options.textSizePercent},
                         {"captions", options.captions},
                         {"musicVolume", options.musicVolume},
                         {"effectsVolume", options.effectsVolume},
                         {"reducedMotion", options.reducedMotion},
                         {"slowerTraffic", options.slowerTraffic},
                         {"singleSwitch", options.singleSwitch}};
    return status.dump();
}

}  // namespace app
