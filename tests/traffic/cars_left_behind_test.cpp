#include <vector>

#include <gtest/gtest.h>

#include "traffic/car_controller.h"
#include "traffic/car_fixtures.h"
#include "traffic/obstacle_manager.h"

namespace {

// Cars on segments the window has left (below 0) go back at once; the others stay registered,
// in their order, whichever way round they were enabled.
TEST(CarsLeftBehindTest, OnlyCarsBelowTheWindowGoBack) {
    struct Case {
        std::vector<int32_t> segments;  // per car, in the order enabled
        std::vector<size_t> kept;       // indices of the cars still registered
    };
    const std::vector<Case> cases = {
        {{0, 1, 2}, {0, 1, 2}},
        {{-1, 0, -2}, {1}},
        {{-1, -1}, {}},
        {{2, -3, 1, -1}, {0, 2}},
    };
    for (const Case& c : cases) {
        car_test::CarWorld world;
        game::ObstacleManager& registry = *game::ObstacleManager::Instance.Get();
        std::vector<platform::Ref<game::CarController>> cars;
        for (const int32_t segment : c.segments) {
            game::CarController& car = world.Car<car_test::HeldCar>();
            car.segmentNumber = segment;
            cars.emplace_back(car);
        }
        registry.ReturnCarsLeftBehind();
        std::vector<size_t> kept;
        for (const auto& entry : registry.cars) {
            for (size_t i = 0; i < cars.size(); ++i) {
                if (cars[i].Get() == entry.Get()) {
                    kept.push_back(i);
                }
            }
        }
        EXPECT_EQ(kept, c.kept) << "cars on segments " << ::testing::PrintToString(c.segments);
        for (size_t i = 0; i < cars.size(); ++i) {
            const game::CarController* car = cars[i].Get();
            EXPECT_EQ(car != nullptr && !car->gameObject().destroyed(), c.segments[i] >= 0)
                << "car " << i;
        }
    }
}

}  // namespace
