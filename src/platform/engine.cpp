/*
 * Runs the game frame by frame: Frame decides how many passes to make and with what step, Run
 * carries out one pass, and Draw shows the result. An installed driver can replace the step, put
 * undrawn passes first or ask for a redraw alone. The driver and the queue of between-frame tasks
 * are static, hence shared by every engine.
 */
#include "platform/engine.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace platform {

Engine::Engine(Scene& scene, IInputBackend& input) : scene_(scene), input_(input) {
    Input::SetState(&inputState_);
}

Engine::~Engine() {
    // Another engine may have published its state since; that one must stay installed.
    if (&Input::State() == &inputState_) {
        Input::SetState(nullptr);
    }
}

void Engine::Frame(float unscaledStep) {
    if (driver_ == nullptr) {
        Run(unscaledStep, true);
        return;
    }
    // A frame may remove the driver, so it is checked again before each pass and the remaining
    // count is dropped. A negative step is raised to 0 here, so these passes run rather than
    // redraw.
    for (int32_t undrawn = driver_->UndrawnFramesFirst(); undrawn > 0 && driver_ != nullptr;
         --undrawn) {
        Run(std::max(driver_->Step(unscaledStep), 0.0f), false);
    }
    const float step = driver_ != nullptr ? driver_->Step(unscaledStep) : unscaledStep;
    // A redraw polls no input and leaves the clock and queued tasks alone, but after-render hooks
    // still run.
    if (step < 0.0f) {
        Draw();
        return;
    }
    Run(step, true);
}

bool Engine::BetweenFrames(void (*task)()) {
    for (int32_t i = 0; i < betweenFrameCount_; ++i) {
        if (betweenFrames_[static_cast<size_t>(i)] == task) {
            return true;
        }
    }
    if (betweenFrameCount_ >= kMostBetweenFrames) {
        return false;
    }
    betweenFrames_[static_cast<size_t>(betweenFrameCount_++)] = task;
    return true;
}

void Engine::RunBetweenFrames() {
    // A task may ask for another: that one waits for the frame after.
    std::array<void (*)(), kMostBetweenFrames> tasks = betweenFrames_;
    const int32_t count = betweenFrameCount_;
    // Emptied before the tasks run, so that a request made by one of them is kept for later, not
    // wiped.
    betweenFrameCount_ = 0;
    for (int32_t i = 0; i < count; ++i) {
        tasks[static_cast<size_t>(i)]();
    }
}

void Engine::Run(float unscaledStep, bool draw) {
    if (betweenFrameCount_ > 0) {
        RunBetweenFrames();
    }
    inputState_.BeginFrame();
    input_.Poll(inputState_);
    if (driver_ != nullptr) {
        driver_->AfterPoll(inputState_);
    }
    Time::Advance(unscaledStep);
    clockStepped_ = true;
    scene_.physics().Step();
    scene_.RunStartAndFrame();
    scene_.ResumeRoutines();
    scene_.RunLateFrame();
    scene_.FlushDestroyed();
    clockStepped_ = false;
    if (draw) {
        Draw();
    } else {
        scene_.RunAfterRender();
    }
}

void Engine::Draw() {
    if (renderer_ != nullptr) {
        renderer_->Render(scene_);
        scene_.RunAfterRender();
        renderer_->Present();
    } else {
        scene_.RunAfterRender();
    }
}

int32_t Engine::RunFixed(int32_t frames, float step) {
    int32_t ran = 0;
    while (ran < frames && !Application::quitRequested()) {
        Frame(step);
        ++ran;
    }
    return ran;
}

}  // namespace platform
