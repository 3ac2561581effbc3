#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace app {

// How a loop advances the game clock. Fixed: 1/60 s a frame, whatever the wall clock does
// (replays, screenshots, benchmarks, headless runs: the same frames on every machine). Paced:
// the wall-clock time since the last frame, at most kLongestStep, for a player at a window.
enum class Pace : uint8_t { Fixed, Paced };

// The one frame loop of every mode. What varies between modes is handed in: the body steps
// the game one frame (an engine, a run, the splash and the game scene) and says whether to
// go on; the sound feed hears each frame's step; the frame watcher sees each frame's index
// before it is stepped (to capture a screenshot). The browser, which owns its own loop, calls
// StepAt from its animation-frame callback.
class FrameLoop {
public:
    using Body = std::function<bool(float step)>;
    using SoundFeed = std::function<void(float step)>;
    using FrameWatcher = std::function<void(int32_t frame)>;

    static constexpr float kFixedStep = 1.0f / 60.0f;
    // A frame after a long stall (a breakpoint, a dragged window, a slow tab) counts as this.
    static constexpr float kLongestStep = 0.25f;

    FrameLoop(Pace pace, Body body) : pace_(pace), body_(std::move(body)) {}

    // The sound hears the wall clock's step, the game the clamped one.
    void SetSoundFeed(SoundFeed feed) { sound_ = std::move(feed); }
    void SetFrameWatcher(FrameWatcher watcher) { watcher_ = std::move(watcher); }

    // Steps until the body says stop, the window is closed, or `limit` frames have been
    // stepped by this loop in all (counting earlier calls). Gives whether the body wanted to go
    // on when it stopped.
    bool Run(std::optional<int32_t> limit = std::nullopt);

    // One frame now, by the steady clock (a paced loop) or the fixed step.
    bool Step();
    // One frame at the caller's clock, in seconds: a paced loop steps by the time since the
    // last call (the fixed step on the first call after RestartClock).
    bool StepAt(double nowSeconds);
    // The next paced frame is not stepped by the time that passed until then (a hidden page).
    void RestartClock() { lastSeconds_.reset(); }

    int32_t frames() const { return frames_; }

private:
    bool StepBy(float wallStep);

    Pace pace_;
    Body body_;
    SoundFeed sound_;
    FrameWatcher watcher_;
    std::optional<double> lastSeconds_;
    int32_t frames_ = 0;
};

}  // namespace app
