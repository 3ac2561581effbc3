#pragma once

#include <cstdint>

#include "platform/input.h"

namespace platform {

// Application-wide settings that the window backend applies, and what it reports back.
class Application {
public:
    static constexpr int32_t NeverSleep = -1;
    static constexpr int32_t SystemSetting = -2;
    static constexpr int32_t PlatformDefaultFrameRate = -1;

    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }

    // PlatformDefaultFrameRate leaves pacing to the display (vertical sync).
    static int32_t targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int32_t framesPerSecond) { targetFrameRate_ = framesPerSecond; }

    // Seconds of inactivity before the screen may dim, or NeverSleep, or SystemSetting.
    static int32_t sleepTimeout() { return sleepTimeout_; }
    static void SetSleepTimeout(int32_t seconds) { sleepTimeout_ = seconds; }

    static BuildKind buildKind() { return buildKind_; }
    static void SetBuildKind(BuildKind kind) { buildKind_ = kind; }

    // Of the current display mode, in hertz; the window backend sets it.
    static int32_t refreshRate() { return refreshRate_; }
    static void SetRefreshRate(int32_t hertz) { refreshRate_ = hertz; }

    static bool focused() { return Input::focused(); }

    // Back to the start-up values, for tests.
    static void Reset();

private:
    static inline bool quitRequested_ = false;
    static inline int32_t targetFrameRate_ = PlatformDefaultFrameRate;
    static inline int32_t sleepTimeout_ = SystemSetting;
    static inline BuildKind buildKind_ = BuildKind::Desktop;
    static inline int32_t refreshRate_ = 60;
};

}  // namespace platform
