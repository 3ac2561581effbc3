// The danger search keeps what it knows of the road objects from frame to frame: objects
// that are not cars moving, changing speed, lane or length between frames, and cars driving
// out of the area the grid was laid over, must give the answers of the walk over every object.
#include <vector>

#include <gtest/gtest.h>

#include "platform/random.h"
#include "platform/ref.h"
#include "platform/scene.h"
#include "road/segment_manager.h"
#include "traffic/car_controller.h"
#include "traffic/car_fixtures.h"
#include "traffic/obstacle_manager.h"

namespace {

using car_test::CarWorld;
using game::CarController;
using game::InteractiveObstacle;
using game::ObstacleManager;

class ComparedCar : public CarController {
public:
    void CalculateInputs() override {
        ObstacleManager& registry = *ObstacleManager::Instance;
        for (const bool keepsRules : {false, true}) {
            obstacleSpeed = -1.0f;
            const bool fast = registry.IsCarInDangerWithAnyOtherObject(*this, keepsRules);
            const float fastSpeed = obstacleSpeed;
            obstacleSpeed = -1.0f;
            const bool scan = registry.IsCarInDangerWithAnyOtherObjectByScan(*this, keepsRules);
            ++checks;
            dangers += scan ? 1 : 0;
            if (fast != scan || fastSpeed != obstacleSpeed) {
                ++mismatches;
            }
        }
        CarController::CalculateInputs();
    }
    static inline int32_t checks = 0;
    static inline int32_t dangers = 0;
    static inline int32_t mismatches = 0;
};

// What happens to a standing object between two frames.
enum class Change { Move, Jump, Speed, Lane, Length, FarAway, Back };

TEST(DangerGridTest, ObjectsChangedBetweenFramesAndCarsOffTheGridGiveTheWalksAnswers) {
    ComparedCar::checks = ComparedCar::dangers = ComparedCar::mismatches = 0;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        CarWorld world(5, 40.0f, 9);
        world.straight.Exit.angle = glm::vec3(0.0f, 30.0f, 0.0f);
        platform::SeededRandom draws(seed);
        platform::Random::SetGenerator(&draws);
        world.road.manager->Init();
        std::vector<InteractiveObstacle*> standing;
        for (int32_t i = 0; i < 120; ++i) {
            platform::GameObject& object = world.road.world.scene.CreateObject("Object");
            const int32_t lane = draws.Range(0, 2);
            object.transform().SetPosition(
                world.PointOn(draws.Range(0, 3), lane, draws.Range(0, 8), draws.Range(0.0f, 5.0f)));
            auto& obstacle = object.AddComponent<InteractiveObstacle>();
            obstacle.turningTimer = static_cast<float>(lane);
            obstacle.passable = draws.Range(0, 5) == 0;
            obstacle.ignoreWhileInside = draws.Range(0, 4) == 0;
            obstacle.ObstacleLength = draws.Range(0.5f, 10.0f);
            obstacle.dangerType = draws.Range(0, 4) == 0 ? game::DangerType::CrossingRedLight
                                                         : game::DangerType::CollisionWithCar;
            standing.push_back(&obstacle);
        }
                for (int32_t i = 0; i < 30; ++i) {
            world.Car<ComparedCar>([&](ComparedCar& car) {
                car.segmentNumber = draws.Range(0, 3);
                car.pathNumber = draws.Range(0, 2);
                car.sectionNumber = draws.Range(0, 8);
                car.sectionCovered = draws.Range(0.0f, 5.0f);
                car.rideForward = draws.Range(0, 2) == 0;
                car.maxSpeed = draws.Range(5.0f, 20.0f);
                car.startingSpeed = draws.Range(0.0f, 20.0f);
                car.ObstacleLength = draws.Range(2.0f, 8.0f);
            });
        }
        for (int32_t frame = 0; frame < 150; ++frame) {
            // A few standing objects change while no search looks; in the quiet stretches,
            // cars drive on past the area that the grid was laid over when last taken.
            const bool quiet = (frame / 40) % 2 == 1;
            for (int32_t n = quiet ? 0 : draws.Range(0, 4); n > 0; --n) {
                InteractiveObstacle& object = *standing[static_cast<size_t>(
                    draws.Range(0, static_cast<int32_t>(standing.size())))];
                platform::Transform& place = object.transform();
                switch (static_cast<Change>(draws.Range(0, 7))) {
                    case Change::Move:
                        place.SetPosition(place.position() + glm::vec3(draws.Range(-3.0f, 3.0f),
                                                                       0.0f,
                                                                       draws.Range(-3.0f, 3.0f)));
                        break;
                    case Change::Jump:
                        place.SetPosition(world.PointOn(draws.Range(0, 5), draws.Range(0, 2),
                                                        draws.Range(0, 8), 0.0f));
                        break;
                    case Change::Speed:
                        object.speed = draws.Range(0.0f, 15.0f);
                        break;
                    case Change::Lane:
                        object.turningTimer = static_cast<float>(draws.Range(0, 2));
                        break;
                    case Change::Length:
                        object.ObstacleLength = draws.Range(0.5f, 30.0f);
                        break;
                    case Change::FarAway:
                        place.SetPosition(glm::vec3(1.0e5f, 0.0f, -1.0e5f));
                        break;
                    case Change::Back:
                        place.SetPosition(world.PointOn(0, 0, 0, 0.0f));
                        break;
                }
            }
            world.Step(1, draws.Range(0.005f, 0.1f));
        }
        platform::Random::SetGenerator(&world.road.world.random);
    }
    EXPECT_EQ(ComparedCar::mismatches, 0);
    EXPECT_GT(ComparedCar::checks, 10000);
    EXPECT_GT(ComparedCar::dangers, ComparedCar::checks / 20) << "the roads must be busy enough";
}

// Crowds: hundreds of cars to a cell, cars registered among the standing objects so that
// registration orders interleave within every cell, and whole crowds thrown to other places
// between frames so that most cars change cell at once.
struct DenseLayout {
    const char* name;
    int32_t cars;
    int32_t segments;
    int32_t carsPerStanding;  // a standing object is registered after every this many cars
    int32_t scatterEvery;     // frames between throws of every car elsewhere; 0 for never
};

TEST(DangerGridTest, CrowdsOfCarsGiveTheWalksAnswers) {
    constexpr DenseLayout kLayouts[] = {
        {"a thousand cars on a short road", 1000, 3, 10, 0},
        {"a thousand cars thrown about", 1000, 4, 4, 6},
        {"cars and standing objects in turn", 400, 2, 1, 5},
    };
    for (const DenseLayout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        ComparedCar::checks = ComparedCar::dangers = ComparedCar::mismatches = 0;
        CarWorld world(layout.segments, 40.0f, 9);
        world.straight.Exit.angle = glm::vec3(0.0f, 20.0f, 0.0f);
        platform::SeededRandom draws(static_cast<uint64_t>(layout.cars + layout.segments));
        platform::Random::SetGenerator(&draws);
        world.road.manager->Init();
        const auto standingObject = [&] {
            platform::GameObject& object = world.road.world.scene.CreateObject("Object");
            const int32_t lane = draws.Range(0, 2);
            object.transform().SetPosition(world.PointOn(draws.Range(0, layout.segments), lane,
                                                         draws.Range(0, 8),
                                                         draws.Range(0.0f, 5.0f)));
            auto& obstacle = object.AddComponent<InteractiveObstacle>();
            obstacle.turningTimer = static_cast<float>(lane);
            obstacle.passable = draws.Range(0, 3) == 0;
            obstacle.ObstacleLength = draws.Range(0.5f, 6.0f);
        };
        std::vector<platform::Ref<ComparedCar>> cars;  // some drive off the road and go
        for (int32_t i = 0; i < layout.cars; ++i) {
            if (i % layout.carsPerStanding == 0) {
                standingObject();
            }
            cars.emplace_back(&world.Car<ComparedCar>([&](ComparedCar& car) {
                car.segmentNumber = draws.Range(0, layout.segments);
                car.pathNumber = draws.Range(0, 2);
                car.sectionNumber = draws.Range(0, 8);
                car.sectionCovered = draws.Range(0.0f, 5.0f);
                car.rideForward = draws.Range(0, 2) == 0;
                car.maxSpeed = draws.Range(5.0f, 20.0f);
                car.startingSpeed = draws.Range(0.0f, 20.0f);
                car.ObstacleLength = draws.Range(2.0f, 8.0f);
            }));
        }
        for (int32_t frame = 0; frame < 24; ++frame) {
            if (layout.scatterEvery > 0 && frame % layout.scatterEvery == layout.scatterEvery - 1) {
                for (const auto& ref : cars) {
                    ComparedCar* car = ref.Get();
                    if (car == nullptr) {
                        continue;
                    }
                    car->segmentNumber = draws.Range(0, layout.segments);
                    car->sectionNumber = draws.Range(0, 8);
                    car->sectionCovered = draws.Range(0.0f, 5.0f);
                    // Put there now, between frames, as the grid allows for: within a frame
                    // every car drives on only by its speed.
                    car->TeleportToCorrectPosition();
                }
            }
            if (frame == 12) {
                standingObject();  // the registry changes under a crowd
            }
            world.Step(1, draws.Range(0.005f, 0.05f));
        }
        platform::Random::SetGenerator(&world.road.world.random);
        EXPECT_EQ(ComparedCar::mismatches, 0);
        EXPECT_GT(ComparedCar::checks, layout.cars * 24);
        EXPECT_GT(ComparedCar::dangers, ComparedCar::checks / 4) << "the crowd must be dense";
    }
}

}  // namespace
