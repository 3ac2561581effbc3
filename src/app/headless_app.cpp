#include "app/headless_app.h"

#include <cstdio>
#include <memory>

#include "platform/backends/sqlite_preferences.h"
#include "platform/data_folder.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template.h"

namespace app {

namespace {

constexpr float kHeadlessStep = 1.0f / 60.0f;
constexpr int32_t kDefaultHeadlessFrames = 600;

}  // namespace

void SetUpCommon(const CommandLine& options) {
    platform::RegisterPlatformComponents();
    if (options.seed) {
        platform::Random::Default().Seed(*options.seed);
    } else {
        platform::Random::Default() = platform::SeededRandom::FromClock();
    }
    static std::unique_ptr<platform::SqlitePreferences> store;
    const auto folder = platform::DataFolder::Resolve(options.dataDir);
    store = std::make_unique<platform::SqlitePreferences>(folder /
                                                          platform::SqlitePreferences::FileName);
    platform::Preferences::SetStore(store.get());
}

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
