#include "platform/time.h"

#include <algorithm>

namespace platform {

void Time::Advance(float unscaledStep) {
    unscaledDeltaTime_ = std::max(unscaledStep, 0.0f);
    // A hitch must not let a car tunnel through an obstacle, so the scaled step is capped.
    deltaTime_ = std::min(unscaledDeltaTime_ * timeScale_, kMaxDeltaTime);
    unscaledTime_ += unscaledDeltaTime_;
    scaledTime_ += deltaTime_;
    ++frameCount_;
}

void Time::Reset() {
    scaledTime_ = 0.0;
    unscaledTime_ = 0.0;
    deltaTime_ = 0.0f;
    unscaledDeltaTime_ = 0.0f;
    timeScale_ = 1.0f;
    frameCount_ = 0;
}

}  // namespace platform
