/*
 * Steps a game body frame by frame: Run, Step and StepAt all end in StepBy, which calls the
 * watcher, the body and the sound feed in that order. A paced loop measures each step from
 * lastSeconds_.
 */
#include "app/frame_loop.h"

#include <algorithm>
#include <chrono>

#include "platform/application.h"

namespace app {

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool FrameLoop::Run(std::optional<int32_t> limit) {
    if (pace_ == Pace::Paced) {
        // The first frame is stepped by the time since the loop began, not since it was made.
        lastSeconds_ = SteadySeconds();
    }
    while ((!limit || frames_ < *limit) && !platform::Application::quitRequested()) {
        if (!Step()) {
            return false;
        }
    }
    return true;
}

bool FrameLoop::Step() {
    return pace_ == Pace::Paced ? StepAt(SteadySeconds()) : StepBy(kFixedStep);
}

bool FrameLoop::StepAt(double nowSeconds) {
    if (pace_ == Pace::Fixed) {
        return StepBy(kFixedStep);
    }
    const float step = lastSeconds_ ? static_cast<float>(nowSeconds - *lastSeconds_) : kFixedStep;
    lastSeconds_ = nowSeconds;
    return StepBy(step);
}

bool FrameLoop::StepBy(float wallStep) {
    if (watcher_) {
        watcher_(frames_);
    }
    // After a 2 s stall the body gets 0.25 s while the sound feed still gets 2 s; a negative step
    // reaches the body as 0.
    const bool going = body_(std::clamp(wallStep, 0.0f, kLongestStep));
    ++frames_;
    if (sound_) {
        sound_(wallStep);
    }
    return going;
}

}  // namespace app
