#include <gtest/gtest.h>

#include "car_fixtures.h"
#include "options/player_options.h"

using game::PlayerOptions;

namespace {

// A car placed on the road takes the road's share of its top speed, and under slower traffic
// a computer car (never the player's) the documented share of that.
TEST(SlowerTrafficSpeed, OnlyComputerCarsSpawnSlower) {
    struct Case {
        bool slower;
        bool computer;
        float expected;
    };
    const float share = PlayerOptions::kSlowerTrafficSpeed;
    const Case cases[] = {
        {false, true, 8.0f},
        {true, true, 8.0f * share},
        {true, false, 8.0f},
        {false, false, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slower " << c.slower << " computer " << c.computer);
        PlayerOptions::Current().slowerTraffic = c.slower;
        car_test::CarWorld world;
        auto& car = world.Car<car_test::HeldCar>([&](game::CarController& held) {
            held.controlledByAI = c.computer;
            held.maxSpeed = 10.0f;
        });
        car.PlaceAtSpawn(0, 0.8f, true);
        EXPECT_NEAR(car.maxSpeed, c.expected, 1e-5f);
    }
    PlayerOptions::Reset();
}

}  // namespace
