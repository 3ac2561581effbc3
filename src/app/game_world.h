#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "app/command_line.h"

namespace platform {
class Engine;
class IFrameRenderer;
class IInputBackend;
class Scene;
}  // namespace platform

namespace app {

// Runs with --record, --replay or --headless take this seed unless --seed gives another, so
// a recording plays back the same road.
constexpr uint64_t kReplaySeed = 1;
// Game time after which a replayed or recorded run ends when --seconds does not say.
constexpr float kDefaultRunSeconds = 120.0f;

// The options with the replay seed filled in where runs must be repeatable.
CommandLine WithReplaySeed(const CommandLine& options);

// Recorded, replayed and headless runs start from a fresh save kept in memory, so that what the
// player has unlocked or chosen (the car, its colour, the stars) cannot change the run or its
// report; --data-dir still names a save to use. Call after SetUpCommon.
void UseFreshSaveForSessions(const CommandLine& options);

// What the start-up of a mode loads beyond the common set-up.
struct StartUpNeeds {
    // The interface's pictures (the icon atlas): every mode that shows a screen.
    bool interface = true;
    // A fresh save in memory for recorded, replayed and headless runs (UseFreshSaveForSessions).
    bool freshSaveForRuns = true;
};

// The one start-up of every mode that plays the game, the browser's too: the component types
// registered, the seed, the preference store, then what `needs` asks for.
void StartUp(const CommandLine& options, StartUpNeeds needs = {});

inline constexpr std::string_view kLoaderScene = "scenes/loader";
inline constexpr std::string_view kGameScene = "scenes/game";

// The scene on show and the engine that steps it, the current scene for as long as it lives.
// It starts empty (a mode may build its own scene in it), on the splash, or on a scene file;
// from the splash it moves to the scene the loader asks for, the way the game opens.
class GameWorld {
public:
    // The drive behind the starting screen, or none (a run starts at once).
    enum class Behind : uint8_t { AttractDrive, Nothing };

    // The renderer may be null (headless) and is not owned; nor is the input.
    GameWorld(platform::IInputBackend& input, platform::IFrameRenderer* renderer);
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // The loader's splash; Frame moves on to the game scene when the loader asks for it (and
    // adds the attract drive behind the starting screen).
    void OpenSplash();
    // A scene file: into the empty world, or in place of the splash.
    void Open(std::string_view sceneId, Behind behind);

    // One frame of the scene on show. Gives false while the splash is still up (then the
    // frame was the splash's), true for a frame of the game's scene.
    bool Frame(float step);
    bool onSplash() const { return onSplash_; }

    platform::Scene& scene() { return *scene_; }
    platform::Engine& engine() { return *engine_; }
    void SetRenderer(platform::IFrameRenderer* renderer);

private:
    void Replace();

    platform::IInputBackend& input_;
    platform::IFrameRenderer* renderer_;
    std::unique_ptr<platform::Scene> scene_;
    std::unique_ptr<platform::Engine> engine_;
    bool onSplash_ = false;
    int32_t splashFrames_ = 0;
};

}  // namespace app
