/*
 * Prepares the global state a mode needs and keeps one scene together with the engine that steps
 * it. Leaving the splash discards both, resets the clock and builds a new pair, so a reference
 * taken from scene() or engine() during the splash must be fetched again afterwards.
 */
#include "app/game_world.h"

#include <string>

#include "app/app_setup.h"
#include "autopilot/attract_mode.h"
#include "game_flow/loader_script.h"
#include "platform/content_loader.h"
#include "platform/engine.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"

namespace app {

namespace {

// The splash is shown for at least this many frames, and given up on after the longest a
// loader may take.
constexpr int32_t kSplashFrames = 2;
constexpr int32_t kLongestSplashFrames = 600;

}  // namespace

CommandLine WithReplaySeed(const CommandLine& options) {
    CommandLine out = options;
    if (!out.seed && (out.record || out.replay || out.headless)) {
        out.seed = kReplaySeed;
    }
    return out;
}

void UseFreshSaveForSessions(const CommandLine& options) {
    if (options.dataDir || !(options.record || options.replay || options.headless)) {
        return;
    }
    // Static because the preferences keep using the store after this call returns; DeleteAll
    // empties it in case an earlier run in the same process wrote to it.
    static platform::MemoryPreferences fresh;
    fresh.DeleteAll();
    platform::Preferences::SetStore(&fresh);
}

void StartUp(const CommandLine& options, StartUpNeeds needs) {
    SetUpCommon(options);
    if (needs.freshSaveForRuns) {
        UseFreshSaveForSessions(options);
    }
    if (needs.interface) {
        platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
    }
}

GameWorld::GameWorld(platform::IInputBackend& input, platform::IFrameRenderer* renderer)
    : input_(input), renderer_(renderer) {
    platform::Time::Reset();
    Replace();
}

GameWorld::~GameWorld() {
    // The engine was built on the scene, so it goes first, and the current-scene pointer is
    // cleared before the scene it names is freed.
    engine_.reset();
    platform::Scene::SetCurrent(nullptr);
    scene_.reset();
}

void GameWorld::Replace() {
    // False on the constructor's call, which has no old scene to take down and has already reset
    // the clock.
    if (scene_ != nullptr) {
        engine_.reset();
        platform::Scene::SetCurrent(nullptr);
        scene_.reset();
        platform::Time::Reset();
    }
    scene_ = std::make_unique<platform::Scene>();
    platform::Scene::SetCurrent(scene_.get());
    engine_ = std::make_unique<platform::Engine>(*scene_, input_);
    engine_->SetRenderer(renderer_);
}

void GameWorld::SetRenderer(platform::IFrameRenderer* renderer) {
    renderer_ = renderer;
    engine_->SetRenderer(renderer);
}

void GameWorld::OpenSplash() {
    platform::LoadSceneFile(*scene_, kLoaderScene);
    onSplash_ = true;
    splashFrames_ = 0;
}

void GameWorld::Open(std::string_view sceneId, Behind behind) {
    if (onSplash_) {
        Replace();
        onSplash_ = false;
    }
    platform::LoadSceneFile(*scene_, sceneId);
    if (behind == Behind::AttractDrive) {
        game::AddAttractMode(*scene_);
    }
}

bool GameWorld::Frame(float step) {
    engine_->Frame(step);
    if (!onSplash_) {
        return true;
    }
    ++splashFrames_;
    // A request made on frame 1 waits until frame 2. With no request at all, frame 601 gives up
    // and the game scene is opened instead.
    if ((splashFrames_ >= kSplashFrames && game::LoaderScript::HasRequest()) ||
        splashFrames_ > kLongestSplashFrames) {
        Open(game::LoaderScript::TakeRequest().value_or(std::string(kGameScene)),
             Behind::AttractDrive);
    }
    // False even when the scene was just swapped, as the frame stepped above was the splash's;
    // onSplash() already tells of the change.
    return false;
}

}  // namespace app
