#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace platform_test {

// A headless world for tests: a fresh scene and clock, scripted input, scripted random draws
// (falling back to a fixed seed), and frames stepped at a fixed step.
class World {
public:
    static constexpr float kStep = 0.02f;

    World() {
        platform::Time::Reset();
        platform::Random::SetGenerator(&random);
        engine = std::make_unique<platform::Engine>(scene, input);
    }
    ~World() {
        engine.reset();
        platform::Random::SetGenerator(nullptr);
        platform::Time::Reset();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void Step(int32_t frames = 1, float step = kStep) {
        for (int32_t i = 0; i < frames; ++i) {
            engine->Frame(step);
        }
    }

    platform::Scene scene;
    platform::ScriptedInput input;
    platform::ScriptedRandom random{7};
    std::unique_ptr<platform::Engine> engine;
};

}  // namespace platform_test
