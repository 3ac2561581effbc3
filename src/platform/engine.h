#pragma once

#include <array>
#include <cstdint>

#include "platform/input.h"

namespace platform {

class Scene;

// Something that takes the frames over for a while (a recorded run played again): it may run
// frames that are not drawn, chooses each frame's step and feeds its own input.
class IFrameDriver {
public:
    virtual ~IFrameDriver() = default;
    // Asked once for each frame the loop asks for: frames to run, undrawn, before it.
    virtual int32_t UndrawnFramesFirst() = 0;
    // The step of the frame about to run, given the loop's; below 0 the frame is drawn again
    // without running.
    virtual float Step(float given) = 0;
    // After the platform's events are read: the driver may hand the game an input of its own.
    virtual void AfterPoll(const InputState& platformInput) = 0;
};

// What draws the scene and puts the picture on screen (step 8 of the frame).
class IFrameRenderer {
public:
    virtual ~IFrameRenderer() = default;
    virtual void Render(Scene& scene) = 0;
    virtual void Present() = 0;
};

// The one engine loop. Every frame runs the same fixed order:
//  1. platform events become input state;  2. the clock advances;  3. trigger volumes;
//  4. first-frame hooks, then every-frame hooks;  5. timed routines;  6. late hooks;
//  7. deferred destruction;  8. render, after-render hooks, present.
class Engine {
public:
    // Publishes its input state through Input for as long as it lives.
    Engine(Scene& scene, IInputBackend& input);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void SetRenderer(IFrameRenderer* renderer) { renderer_ = renderer; }
    void Frame(float unscaledStep);
    // Runs frames at a fixed step; stops early when the application asks to quit.
    int32_t RunFixed(int32_t frames, float step);

    // One driver at a time, for every engine; nullptr gives the frames back to the loop.
    static void SetFrameDriver(IFrameDriver* driver) { driver_ = driver; }
    static IFrameDriver* frameDriver() { return driver_; }

    // Whether the frame under way has stepped its clock: from then until the frame ends,
    // whatever runs has been given that step already.
    static bool ClockStepped() { return clockStepped_; }
    // Runs `task` once, at the start of the next frame, before its input and its clock, as if
    // between frames. The same task asked for twice runs once; beyond kMostBetweenFrames
    // waiting, a task is refused (false).
    static constexpr int32_t kMostBetweenFrames = 8;
    static bool BetweenFrames(void (*task)());

    Scene& scene() { return scene_; }
    InputState& inputState() { return inputState_; }

private:
    Scene& scene_;
    IInputBackend& input_;
    IFrameRenderer* renderer_ = nullptr;
    InputState inputState_;
    static inline IFrameDriver* driver_ = nullptr;
    static inline bool clockStepped_ = false;
    static inline std::array<void (*)(), kMostBetweenFrames> betweenFrames_{};
    static inline int32_t betweenFrameCount_ = 0;

    static void RunBetweenFrames();

    void Run(float unscaledStep, bool draw);
    void Draw();
};

}  // namespace platform
