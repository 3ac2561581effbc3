#pragma once

#include <cstdint>

namespace platform {

// The game clock. The engine loop advances it once per frame; only the menu controller changes
// the time scale.
class Time {
public:
    static constexpr float kMaxDeltaTime = 0.1f;

    static float time() { return static_cast<float>(scaledTime_); }
    static double timeAsDouble() { return scaledTime_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    static uint64_t frameCount() { return frameCount_; }

    // Called by the engine loop at step 2 of every frame.
    static void Advance(float unscaledStep);
    static void Reset();

private:
    static inline double scaledTime_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float timeScale_ = 1.0f;
    static inline uint64_t frameCount_ = 0;
};

}  // namespace platform
