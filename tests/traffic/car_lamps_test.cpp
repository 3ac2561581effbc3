// A car asked for the same lamps frame after frame leaves them as they are; every change of
// what it asks for must still reach the lamps and the sound.
#include <vector>

#include <gtest/gtest.h>

#include "platform/time.h"
#include "traffic/car_controller.h"
#include "traffic/car_fixtures.h"

namespace {

using car_test::CarWorld;
using car_test::HeldCar;
using car_test::LampOn;

enum class Act { Brake, Accelerate, Left, Right, Off, Wait };

// The state read once the act is done, not the change it causes, so a row that repeats an ask also
// checks that nothing flickers.
struct Expect {
    Act act;
    bool brakeLamps;  // both brake lamps
    bool left;
    bool right;
    // Apart from `left` and `right` because the sound stays on while a blinking lamp is dark: the
    // first Wait after Left expects no lamp but still the sound.
    bool signal;  // the indicator's sound
};

// The steps run in order on one car, so each row depends on the state the rows before it left;
// moving or inserting one changes what the later ones mean.
struct Sequence {
    const char* name;
    std::vector<Expect> steps;
};

TEST(CarLampsTest, RepeatedAsksLeaveTheLampsAndEveryChangeReachesThem) {
    constexpr bool o = false;
    constexpr bool X = true;
    const Sequence sequences[] = {
        {"braking again after the lamps went out",
         {{Act::Brake, X, o, o, o},
          {Act::Brake, X, o, o, o},
          {Act::Accelerate, X, o, o, o},  // held lit for a moment
          {Act::Accelerate, o, o, o, o},
          {Act::Accelerate, o, o, o, o},
          {Act::Brake, X, o, o, o},
          {Act::Brake, X, o, o, o},
          {Act::Accelerate, X, o, o, o},
          {Act::Accelerate, o, o, o, o}}},
        {"indicating again after settling in a lane",
         {{Act::Off, o, o, o, o},
          {Act::Off, o, o, o, o},
          {Act::Left, o, X, o, X},
          {Act::Off, o, o, o, o},
          {Act::Off, o, o, o, o},
          {Act::Right, o, o, X, X},
          {Act::Wait, o, o, o, X},  // the indicator's dark half
          {Act::Off, o, o, o, o},
          {Act::Left, o, X, o, X},
          {Act::Wait, o, o, o, X},
          {Act::Wait, o, X, o, X},
          {Act::Right, o, o, X, X},
          {Act::Off, o, o, o, o}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        CarWorld world;
        // The placement step would switch the indicator off on a settled car.
        world.state->isPlaying = false;
        // The pool is handed over in the set-up, which runs while the object is still inactive, so
        // the car has it when it is enabled.
        const game::CarPool& pool = world.LampPool();
        HeldCar& car = world.Car<HeldCar>([&](HeldCar& setUp) { setUp.carPool = &pool; });
        for (size_t i = 0; i < sequence.steps.size(); ++i) {
            const Expect& step = sequence.steps[i];
            SCOPED_TRACE(i);
            // The clock moves 0.1 s before each ask, which is what times the held brake lamps: the
            // first Accelerate after a Brake still finds them lit, the second finds them dark.
            platform::Time::Advance(0.1f);
            // Set afresh for each step, so that no ask depends on what an earlier Brake or
            // Accelerate did to the speed.
            car.speed = 5.0f;
            car.obstacleSpeed = 999.0f;
            switch (step.act) {
                case Act::Brake:
                    car.Brake();
                    break;
                case Act::Accelerate:
                    car.Accelerate();
                    break;
                case Act::Left:
                    car.TurnOnTurnLeftLight();
                    break;
                case Act::Right:
                    car.TurnOnTurnRightLight();
                    break;
                case Act::Off:
                    car.TurnOffTurningLights();
                    break;
                case Act::Wait:
                    // Four frames of 0.1 s carry the indicator over one change of its blink: after
                    // Left, one Wait finds the lamp dark and a second finds it lit again.
                    world.Step(4, 0.1f);
                    break;
            }
            // Without this count, an empty list would pass the loop below with nothing checked.
            ASSERT_EQ(car.BrakeLights.size(), 2u);
            for (const auto& lamp : car.BrakeLights) {
                EXPECT_EQ(LampOn(lamp), step.brakeLamps);
            }
            EXPECT_EQ(LampOn(car.TurnLeftLight), step.left);
            EXPECT_EQ(LampOn(car.TurnRightLight), step.right);
            EXPECT_EQ(car.carAudioController->turningSignalEnabled, step.signal);
        }
    }
}

}  // namespace

namespace {

// A car enabled again is given a new model, whose lamps come lit from its template, whatever
// the car last did to the lamps of its old one.
TEST(CarLampsTest, ACarEnabledAgainPutsOutTheLampsOfItsNewModel) {
    // Both runs end by asking for dark lamps, but only the second has had them lit before.
    for (const bool brakedBefore : {false, true}) {
        SCOPED_TRACE(brakedBefore ? "braked before" : "drove steadily before");
        CarWorld world;
        world.state->isPlaying = false;
        const game::CarPool& pool = world.LampPool();
        HeldCar& car = world.Car<HeldCar>([&](HeldCar& setUp) { setUp.carPool = &pool; });
        platform::Time::Advance(0.1f);
        car.speed = 5.0f;
        car.obstacleSpeed = 999.0f;
        if (brakedBefore) {
            car.Brake();
            car.TurnOnTurnLeftLight();
        }
        // Three rounds outlast the moment for which brake lamps are held lit, so the old lamps
        // have had time to go out.
        for (int32_t i = 0; i < 3; ++i) {
            platform::Time::Advance(0.1f);
            car.Accelerate();
            car.TurnOffTurningLights();
        }
        // Kept only to compare addresses; it is not dereferenced after the car is switched off and
        // on.
        const platform::GameObject* oldModel = car.model.Get();
        car.gameObject().SetActive(false);
        car.gameObject().SetActive(true);
        ASSERT_NE(car.model.Get(), nullptr);
        ASSERT_NE(car.model.Get(), oldModel);
        int32_t newLamps = 0;
        for (const auto& lamp : car.BrakeLights) {
            // The list may hold entries that are empty or belong to another model, so only lamps
            // under the current model count.
            if (lamp.Get() != nullptr &&
                lamp->gameObject().transform().IsChildOf(car.model->transform())) {
                ++newLamps;
                EXPECT_FALSE(lamp->enabled());
            }
        }
        // Proves that the filter above let both new brake lamps through instead of skipping them
        // all.
        EXPECT_EQ(newLamps, 2);
        EXPECT_FALSE(LampOn(car.TurnLeftLight));
        EXPECT_FALSE(LampOn(car.TurnRightLight));
        // Having put the new lamps out, the car must still answer the next ask by lighting them.
        platform::Time::Advance(0.1f);
        car.Brake();
        car.TurnOnTurnRightLight();
        for (const auto& lamp : car.BrakeLights) {
            if (lamp.Get() != nullptr &&
                lamp->gameObject().transform().IsChildOf(car.model->transform())) {
                EXPECT_TRUE(lamp->enabled());
            }
        }
        EXPECT_TRUE(LampOn(car.TurnRightLight));
    }
}

}  // namespace
