/*
 * Steps a TrafficLightCycle through more than one full round and compares the lamps and the stop
 * line's passable flag with a timeline. The junction is wired up while inactive and then
 * activated, which starts the cycle at time zero. Deactivating it at the end has to leave no
 * routine running.
 */
#include "hazards/traffic_light_cycle.h"

#include <gtest/gtest.h>

#include <string>

#include "hazards/traffic_light_controller.h"
#include "platform/game_object.h"
#include "platform/render/light.h"
#include "support/world.h"
#include "traffic/interactive_obstacle.h"

namespace {

using game::TrafficLightController;

// A sixteenth of a second is exact in binary floating point, so summed frames meet the phase edges
// without drift: 7.9375 s is 127 ticks, the last one before yellow at 8 s.
constexpr float kTick = 1.0f / 16.0f;
constexpr int32_t Ticks(float seconds) {
    // The cast cuts off fractions, which loses nothing for multiples of 1/16: 0.0625 s gives 1
    // tick.
    return static_cast<int32_t>(seconds * 16.0f);
}

TEST(TrafficLightCycleTest, RunsThePhasesInTurnAndGuardsTheStopLineWhileRed) {
    platform_test::World world;
    platform::GameObject& object = world.scene.CreateObject("Junction");
    // Inactive until the lights and stop lines are set, so the cycle cannot start without them.
    object.SetActive(false);
    auto& light = world.scene.CreateObject("Light", &object.transform())
                      .AddComponent<TrafficLightController>();
    auto lamp = [&](const char* name) {
        return &world.scene.CreateObject(name, &light.transform()).AddComponent<platform::Light>();
    };
    light.RedLight = lamp("Red");
    light.YellowLight = lamp("Yellow");
    light.GreenLight = lamp("Green");
    auto& line = world.scene.CreateObject("StopLine", &object.transform())
                     .AddComponent<game::InteractiveObstacle>();
    line.dangerType = game::DangerType::CrossingRedLight;
    line.passable = true;
    auto& cycle = object.AddComponent<game::TrafficLightCycle>();
    cycle.lights = {&light};
    cycle.stopLines = {&line};
    object.SetActive(true);

    auto lit = [&] {
        return std::string(light.RedLight->enabled() ? "R" : "") +
               (light.YellowLight->enabled() ? "Y" : "") + (light.GreenLight->enabled() ? "G" : "");
    };
    struct Expected {
        float at;  // seconds since the cycle began
        const char* lamps;
        bool passable;
    };
    // 8 s green, 2.5 s yellow, 8 s red, 1.5 s red and yellow, then green again at 20 s.
    const Expected timeline[] = {
        {0.0f, "G", true},   {7.9375f, "G", true},   {8.0f, "Y", true},    {10.4375f, "Y", true},
        {10.5f, "R", false}, {18.4375f, "R", false}, {18.5f, "RY", false}, {19.9375f, "RY", false},
        {20.0f, "G", true},  {28.0f, "Y", true}};
    float now = 0.0f;
    for (const Expected& e : timeline) {
        // Rows hold absolute times, so the difference is stepped. The first row steps 0 ticks and
        // checks the state straight after activation.
        world.Step(Ticks(e.at - now), kTick);
        now = e.at;
        EXPECT_EQ(lit(), e.lamps) << "at " << e.at;
        EXPECT_EQ(line.passable, e.passable) << "at " << e.at;
    }

    object.SetActive(false);
    EXPECT_EQ(world.scene.runningRoutineCount(), 0u);
}

}  // namespace
