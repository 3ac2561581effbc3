/*
 * Checks a junction's light cycle on a simulated clock of sixteen ticks a second: which lamps burn
 * at given moments, and whether the stop line may be crossed. The first test follows the timed
 * phases, the second presses keys in the middle of a phase and times what comes after, and the
 * third presses keys on the junction built from its template. Time passes through Step, so a key
 * press is entered before the step that is to handle it. The hand-built junctions stay inactive
 * until their lamps and lists are in place.
 */
#include "hazards/traffic_light_cycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_setup.h"
#include "hazards/traffic_light_controller.h"
#include "platform/game_object.h"
#include "platform/render/light.h"
#include "platform/template_library.h"
#include "support/world.h"
#include "traffic/interactive_obstacle.h"

namespace {

using game::TrafficLightController;

// A sixteenth of a second is exact in binary floating point, so ticks add up without rounding
// error and a phase edge such as 10.5 s falls on a whole tick, 168.
constexpr float kTick = 1.0f / 16.0f;
// The cast drops any fraction, so times should be multiples of 0.0625 s: 7.9375 gives exactly 127
// ticks, while 0.1 would give 1 instead of 1.6.
constexpr int32_t Ticks(float seconds) {
    return static_cast<int32_t>(seconds * 16.0f);
}

TEST(TrafficLightCycleTest, RunsThePhasesInTurnAndGuardsTheStopLineWhileRed) {
    platform_test::World world;
    platform::GameObject& object = world.scene.CreateObject("Junction");
    // Kept inactive while it is put together, so that the cycle finds its lights and stop lines
    // set when it begins. SetActive(true) below is time zero of the timeline.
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

    // Reads the lamps afresh at each call and in a fixed order, so red together with yellow is
    // "RY" and never "YR".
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
        // Steps only the difference from the previous entry: from 7.9375 to 8.0 is a single tick,
        // which pins the change to yellow to that tick. The first entry steps nothing, so green
        // must be lit on activation alone.
        world.Step(Ticks(e.at - now), kTick);
        now = e.at;
        EXPECT_EQ(lit(), e.lamps) << "at " << e.at;
        EXPECT_EQ(line.passable, e.passable) << "at " << e.at;
    }

    // The cycle runs as a routine of the scene, and switching its object off must end that
    // routine.
    object.SetActive(false);
    EXPECT_EQ(world.scene.runningRoutineCount(), 0u);
}

}  // namespace

namespace {

// A junction with one light and one stop line, its cycle running from green.
struct Junction {
    explicit Junction(platform_test::World& world) {
        platform::GameObject& object = world.scene.CreateObject("Junction");
        object.SetActive(false);
        light = &world.scene.CreateObject("Light", &object.transform())
                     .AddComponent<TrafficLightController>();
        auto lamp = [&](const char* name) {
            return &world.scene.CreateObject(name, &light->transform())
                        .AddComponent<platform::Light>();
        };
        light->RedLight = lamp("Red");
        light->YellowLight = lamp("Yellow");
        light->GreenLight = lamp("Green");
        line = &world.scene.CreateObject("StopLine", &object.transform())
                    .AddComponent<game::InteractiveObstacle>();
        line->dangerType = game::DangerType::CrossingRedLight;
        cycle = &object.AddComponent<game::TrafficLightCycle>();
        cycle->lights = {light};
        cycle->stopLines = {line};
        // Comes last because it starts the cycle; the delays in the cases count from here.
        object.SetActive(true);
    }
    std::string Lit() const {
        return std::string(light->RedLight->enabled() ? "R" : "") +
               (light->YellowLight->enabled() ? "Y" : "") +
               (light->GreenLight->enabled() ? "G" : "");
    }
    // These point to components held by the world's scene, so a Junction must not be used after
    // its world is gone.
    TrafficLightController* light = nullptr;
    game::InteractiveObstacle* line = nullptr;
    game::TrafficLightCycle* cycle = nullptr;
};

TEST(TrafficLightCycleTest, KeysSetTheLampsAndTheStopLinesTogetherAndTheCycleRunsOnFromThere) {
    using platform::KeyCode;
    struct Case {
        float after;  // seconds into the cycle when the key is pressed
        KeyCode key;
        const char* lamps;
        bool passable;
        // Counted from the key press, because a key starts its phase afresh: green set at 19 s
        // lasts until about 27 s, not until 28 s as in the undisturbed cycle.
        float next;  // seconds until the following phase
        const char* nextLamps;
        bool nextPassable;
    };
    // The delays choose the phase that the key breaks into: 1 and 3 s are green, 12 s is red, 19 s
    // is red and yellow.
    const Case cases[] = {
        {1.0f, KeyCode::Alpha1, "R", false, 8.0f, "RY", false},
        {1.0f, KeyCode::Alpha2, "RY", false, 1.5f, "G", true},
        // Green set during the red: the line opens with the lamp, for the whole green.
        {12.0f, KeyCode::Alpha3, "G", true, 8.0f, "Y", true},
        {19.0f, KeyCode::Alpha3, "G", true, 8.0f, "Y", true},
        {3.0f, KeyCode::Alpha4, "Y", true, 2.5f, "R", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.after) + " key " + std::to_string(static_cast<int>(c.key)));
        // A new world for each case puts the cycle back at the beginning of green.
        platform_test::World world;
        Junction junction(world);
        world.Step(Ticks(c.after), kTick);
        // Entered for the frame about to run, so the single step that follows handles it.
        world.input.KeyPress(world.input.frame(), c.key);
        world.Step(1, kTick);
        EXPECT_EQ(junction.Lit(), c.lamps);
        EXPECT_EQ(junction.line->passable, c.passable);
        // For 1.5 s, 24 ticks, the key's own tick and 22 more make 23, still in the phase set. The
        // two steps after that make 25, just past the change, which leaves a tick of slack around
        // the exact edge.
        world.Step(Ticks(c.next) - 2, kTick);
        EXPECT_EQ(junction.Lit(), c.lamps) << "the phase set lasts its whole length";
        world.Step(2, kTick);
        EXPECT_EQ(junction.Lit(), c.nextLamps);
        EXPECT_EQ(junction.line->passable, c.nextPassable);
    }
}

}  // namespace

namespace {

// The authored junction, as the road builds it: every key leaves each of its lights and each
// of its stop lines in the same phase, and the lines the player meets are the ones guarded.
TEST(TrafficLightCycleTest, TheAuthoredJunctionsLampsAndStopLinesAgreeAfterEveryKey) {
    using platform::KeyCode;
    app::RegisterComponentTypes();
    platform_test::World world;
    platform::GameObject& junction = world.scene.Instantiate(
        platform::TemplateLibrary::Instance().Load("templates/hazards/traffic_lights"));
    auto* cycle = junction.GetComponent<game::TrafficLightCycle>();
    ASSERT_NE(cycle, nullptr);
    std::vector<game::InteractiveObstacle*> lines;
    junction.GetComponentsInChildren(lines);
    std::erase_if(lines, [](const game::InteractiveObstacle* line) {
        return line->dangerType != game::DangerType::CrossingRedLight;
    });
    // Checked before the loops below, which would pass without testing anything if the lists were
    // empty.
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(cycle->lights.size(), 2u);
    struct Case {
        KeyCode key;
        // Tells only whether red burns, so red alone and red with yellow look the same in this
        // table; both go with a closed line.
        bool redLit;
        bool passable;
    };
    // The first key comes in the red phase, 12 s in; the others follow in turn.
    const Case cases[] = {{KeyCode::Alpha3, false, true},
                          {KeyCode::Alpha1, true, false},
                          {KeyCode::Alpha4, false, true},
                          {KeyCode::Alpha2, true, false},
                          {KeyCode::Alpha3, false, true}};
    // 12 s is 192 ticks, inside the red that runs from 10.5 to 18.5 s, so the first key has to
    // open closed lines.
    world.Step(Ticks(12.0f), kTick);
    ASSERT_EQ(cycle->phase(), game::TrafficLightCycle::Phase::Red);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        world.input.KeyPress(world.input.frame(), c.key);
        // Two ticks are 0.125 s, far less than the shortest phase of 1.5 s, so the state read next
        // comes from the key and not from the cycle moving on.
        world.Step(2, kTick);
        for (const auto& light : cycle->lights) {
            EXPECT_EQ(light->RedLight->enabled(), c.redLit);
        }
        for (const game::InteractiveObstacle* line : lines) {
            EXPECT_EQ(line->passable, c.passable);
        }
    }
}

}  // namespace
