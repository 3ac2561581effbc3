/*
 * Steps traffic lights through their phases and reads the result back as letters, once from the
 * lamps and once from their marks. Build makes a light with or without a yellow lamp; Lit and
 * Marked turn its state into strings such as RY that compare directly. Without a yellow lamp the
 * change from green to red blinks the green one through a routine, which TurnOnRedLight has to
 * end.
 */
#include "hazards/traffic_light_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/render/light.h"
#include "support/world.h"

namespace {

using game::TrafficLightController;

// Traffic lights with and without a yellow lamp; lamps start as a template leaves them, off.
class TrafficLightTest : public ::testing::Test {
protected:
    TrafficLightController& Build(bool withYellow) {
        platform::GameObject& object = world.scene.CreateObject("TrafficLight");
        auto& light = object.AddComponent<TrafficLightController>();
        auto lamp = [&](const char* name) -> platform::Light& {
            auto& made =
                world.scene.CreateObject(name, &object.transform()).AddComponent<platform::Light>();
            made.SetEnabled(false);
            // The mark has to be the lamp's first child, because Marked reads GetChild(0).
            world.scene.CreateObject(std::string(name) + "Mark", &made.transform());
            return made;
        };
        light.RedLight = &lamp("Red");
        // Without this lamp YellowLight stays null, which is why Lit and Marked check it before
        // use.
        if (withYellow) {
            light.YellowLight = &lamp("Yellow");
        }
        light.GreenLight = &lamp("Green");
        return light;
    }

    // "R", "Y", "G" for the lamps that are lit.
    static std::string Lit(const TrafficLightController& light) {
        std::string lit;
        if (light.RedLight->enabled()) {
            lit += 'R';
        }
        if (light.YellowLight && light.YellowLight->enabled()) {
            lit += 'Y';
        }
        if (light.GreenLight->enabled()) {
            lit += 'G';
        }
        return lit;
    }

    // The same letters for the lamps whose mark (the shape on the lens) shows: a lit lamp must
    // show its mark and a dark one must not.
    static std::string Marked(const TrafficLightController& light) {
        const auto shown = [](const platform::Light* lamp) {
            return lamp != nullptr && lamp->transform().GetChild(0).gameObject().activeSelf();
        };
        std::string marked;
        if (shown(light.RedLight.Get())) {
            marked += 'R';
        }
        if (shown(light.YellowLight.Get())) {
            marked += 'Y';
        }
        if (shown(light.GreenLight.Get())) {
            marked += 'G';
        }
        return marked;
    }

    platform_test::World world;
};

TEST_F(TrafficLightTest, PhaseOperations_LightTheLampsOfTheirPhase) {
    using Operation = void (TrafficLightController::*)();
    struct Step {
        Operation operation;
        const char* withYellow;
        const char* withoutYellow;
    };
    // The order matters, as each operation starts from the lamps its predecessor left lit: the
    // second entry adds yellow to red, while the fourth, the same call, adds yellow to green.
    const Step cycle[] = {
        {&TrafficLightController::TurnOnRedLight, "R", "R"},
        {&TrafficLightController::RedToGreenTranition, "RY", "R"},
        {&TrafficLightController::TurnOnGreenLight, "G", "G"},
        {&TrafficLightController::RedToGreenTranition, "YG", "G"},
        {&TrafficLightController::GreenToRedTranition, "Y", ""},
        {&TrafficLightController::TurnOnRedLight, "R", "R"},
    };
    TrafficLightController& withYellow = Build(true);
    TrafficLightController& withoutYellow = Build(false);
    int32_t number = 0;
    for (const Step& step : cycle) {
        (withYellow.*step.operation)();
        (withoutYellow.*step.operation)();
        EXPECT_EQ(Lit(withYellow), step.withYellow) << "step " << number;
        EXPECT_EQ(Lit(withoutYellow), step.withoutYellow) << "step " << number;
        EXPECT_EQ(Marked(withYellow), step.withYellow) << "step " << number;
        EXPECT_EQ(Marked(withoutYellow), step.withoutYellow) << "step " << number;
        ++number;
    }
}

TEST_F(TrafficLightTest, GreenBlinking_RestartsOnASecondCallAndStopsOnRed) {
    TrafficLightController& light = Build(false);
    light.TurnOnGreenLight();
    light.GreenToRedTranition();
    // Blinking starts dark and swaps every 25 frames, so green comes on in the 25th.
    world.Step(25);  // 0.5 s of 0.02 s frames
    EXPECT_EQ(Lit(light), "G");
    world.Step(10);
    // Called at frame 35, while green is lit: the lamp goes dark again and lights 25 frames later,
    // at frame 60. The first rhythm would have been dark from frame 50 to 75, so a lit lamp at 60
    // shows the restart.
    light.GreenToRedTranition();
    EXPECT_EQ(world.scene.runningRoutineCount(), 1u);
    world.Step(24);
    EXPECT_EQ(Lit(light), "") << "dark for 0.5 s after the second call";
    world.Step(1);
    EXPECT_EQ(Lit(light), "G");
    EXPECT_EQ(Marked(light), "G") << "the arrow blinks with the lamp";
    world.Step(25);
    EXPECT_EQ(Lit(light), "");
    EXPECT_EQ(Marked(light), "");

    light.TurnOnRedLight();
    EXPECT_EQ(world.scene.runningRoutineCount(), 0u);
    // Two seconds span several blink swaps, so a routine that survived would disturb the red
    // phase.
    world.Step(100);
    EXPECT_EQ(Lit(light), "R");
}

TEST_F(TrafficLightTest, Keys_SwitchThePhasesInTheOrderOneToFour) {
    TrafficLightController& light = Build(true);
    world.input.KeyPress(0, platform::KeyCode::Alpha1);
    world.input.KeyPress(0, platform::KeyCode::Alpha2);
    world.Step();
    EXPECT_EQ(Lit(light), "RY");
    world.input.KeyPress(2, platform::KeyCode::Alpha4);
    // Queued after key 4, yet handled before it: within a frame the keys act in the order 1 to 4,
    // not in the order of pressing. Handling 4 first would end with green lit instead of yellow.
    world.input.KeyPress(2, platform::KeyCode::Alpha3);
    world.Step(2);
    EXPECT_EQ(Lit(light), "Y") << "green first, then the change towards red";
}

}  // namespace
