#pragma once

#include <cstdint>

#include "app/app_setup.h"
#include "platform/application.h"
#include "platform/random.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"

namespace bench_tools {

// Before each seeded game of a tool: the component types and the interface pictures once per
// process, then a fresh application, the game's own generator on the seed, and a clock at zero.
inline void PrepareSeededGame(uint64_t seed) {
    static const bool done = [] {
        app::RegisterComponentTypes();
        platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
        return true;
    }();
    (void)done;
    platform::Application::Reset();
    platform::Random::SetGenerator(nullptr);
    platform::Random::Default().Seed(seed);
    platform::Time::Reset();
}

}  // namespace bench_tools
