#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/input.h"
#include "platform/ref.h"

namespace platform {
class Scene;
}

namespace game {

class Autopilot;

// The drive behind the starting screen. While the player has no run (none under way, paused or
// ended on its summary), behind the main screen and the screens opened from it, the lawful
// autopilot drives the player's car on a road of its own, with traffic and crossings, through keys
// of its own: the player's keys and touches stay with the menus. The drive earns and saves nothing
// and ends without a sound or a summary; once it has ended, or stands still for too long, the next
// one starts on a fresh road. Play builds the player's road over it as from any other screen.
//
// Only the window's game adds it: the runs that start at once (replays, recordings, headless
// and autopiloted runs) must draw their road from an untouched random generator.
class AttractMode : public platform::Component {
public:
    // Real seconds an ended drive stays on show before the next one starts.
    float restartDelay = 1.5f;
    // Game seconds without a metre driven after which the drive counts as ended: a queue
    // that never clears would otherwise freeze the picture.
    float standstillLimit = 40.0f;

    // A drive is on the road (it may have just ended and wait for its successor).
    bool driving() const;
    int32_t drivesStarted() const { return drivesStarted_; }
    // The keys the drive presses for the player's car.
    const platform::InputState& keys() const { return keys_; }

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    static bool MenuOnShow();
    void StartDrive();
    bool DriveOver();

    platform::InputState keys_;
    platform::Ref<Autopilot> pilot_;
    float endedFor_ = 0.0f;     // real seconds since the drive ended
    float standingFor_ = 0.0f;  // game seconds without progress
    float lastDistance_ = 0.0f;
    int32_t drivesStarted_ = 0;
};

// Adds the drive to a loaded game scene, after its managers (so that it steps before the
// player's car it drives, which every road builds anew).
AttractMode& AddAttractMode(platform::Scene& scene);

}  // namespace game
