#include "app/headless_app.h"

#include <string>

#include "app/app_setup.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace app {

namespace {

constexpr float kHeadlessStep = 1.0f / 60.0f;
constexpr int32_t kDefaultHeadlessFrames = 600;

}  // namespace

int RunHeadless(const CommandLine& options) {
    SetUpCommon(options);
    platform::Scene scene;
    platform::ScriptedInput input;
    platform::Engine engine(scene, input);
    const int32_t frames = options.frames.value_or(kDefaultHeadlessFrames);
    const int32_t ran = engine.RunFixed(frames, kHeadlessStep);
    platform::Log::Info("headless run finished after " + std::to_string(ran) + " frames");
    return 0;
}

}  // namespace app
