// What traffic cars decide each frame: following, stopping, special-care areas; the world
// shift; and the danger search against a walk over every road object.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "road/segment_manager.h"
#include "traffic/car_controller.h"
#include "traffic/car_fixtures.h"
#include "traffic/obstacle_manager.h"

namespace {

using car_test::CarWorld;
using car_test::HeldCar;
using game::CarController;
using game::ObstacleManager;

// Measures from position to position, without taking off the cars' lengths.
float Gap(const CarController& follower, const game::InteractiveObstacle& leader) {
    return glm::distance(follower.transform().position(), leader.transform().position());
}

// Covers a whole encounter: closing in on a slower car, settling behind it, and speeding up again
// once it is gone.
TEST(TrafficCarTest, FollowerBrakesBehindASlowerCarMatchesItAndAcceleratesWhenTheDangerClears) {
    CarWorld world(3, 200.0f, 21);
    HeldCar& leader = world.Car<HeldCar>([](HeldCar& setUp) {
        setUp.sectionNumber = 3;
        setUp.ObstacleLength = 4.0f;
    });
    leader.speed = 5.0f;
    CarController& follower = world.Car<CarController>([](CarController& setUp) {
        setUp.startingSpeed = 10.0f;
        setUp.ObstacleLength = 4.0f;
    });
    float closest = 1e9f;
    bool brakedWithoutLamps = false;
    for (int32_t frame = 0; frame < 500; ++frame) {
        world.Step();
        closest = std::min(closest, Gap(follower, leader));
        // Collected over all frames, because braking without lamps lasts only for moments and may
        // not be happening in the last frame.
        brakedWithoutLamps |= follower.brake && follower.brakeDisableDelay <= 0.0f;
    }
    // Both cars are 4 long, so positions 4 apart mean that half of one and half of the other just
    // touch.
    EXPECT_GT(closest, 4.0f) << "the follower never runs into the leader";
    EXPECT_NEAR(follower.speed, 5.0f, 1.0f) << "it keeps to the leader's speed";
    EXPECT_TRUE(brakedWithoutLamps) << "matching the leader takes no brake lamps";

    world.road.world.scene.DestroyNow(leader.gameObject());
    world.Step(60);
    // The follower returns to its starting speed and stops there exactly. The leader reference is
    // no longer valid at this point.
    EXPECT_FLOAT_EQ(follower.speed, 10.0f);
    EXPECT_TRUE(follower.accelerate);
}

TEST(TrafficCarTest, CarStopsBeforeAnImpassableObjectAndIgnoresPassableOnes) {
    // The two rounds differ only in the passable flag, so the different outcome must come from it.
    for (const bool passable : {false, true}) {
        CarWorld world(3, 200.0f, 21);
        platform::GameObject& barrier = world.road.world.scene.CreateObject("Barrier");
        barrier.transform().SetPosition(world.PointOn(1, 0, 5, 0.0f));
        auto& blockade = barrier.AddComponent<game::InteractiveObstacle>();
        blockade.passable = passable;
        CarController& car = world.Car<CarController>([](CarController& setUp) {
            setUp.startingSpeed = 10.0f;
            setUp.ObstacleLength = 4.0f;
        });
        world.Step(400);
        if (passable) {
            // The object stands in section 5, so a higher section number means that the car has
            // gone past it.
            EXPECT_GT(car.sectionNumber, 5) << "drives through a passable object";
        } else {
            // It creeps up to where the probe point ahead of it meets the barrier's reach.
            EXPECT_LT(car.speed, 1.0f);
            // The probe lies (4 + 1.6) / 2 = 2.8 ahead of the car and the object of length 1
            // reaches 1.3, so danger begins about 4.1 before the barrier, just outside the 4.0
            // asked for here.
            EXPECT_LT(car.transform().position().z, barrier.transform().position().z - 4.0f);
        }
    }
}

TEST(TrafficCarTest, SpecialCareArea_HoldsACarAtTheLimitUntilItHasComplied) {
    CarWorld world(3, 400.0f);
    // The area has a speed limit of 3 and asks for 2 seconds of compliance.
    game::SpecialCareArea& area = world.Area(3.0f, 2.0f);
    CarController& car =
        world.Car<CarController>([](CarController& setUp) { setUp.startingSpeed = 10.0f; });
    auto& collider = *area.gameObject().GetComponent<platform::BoxCollider>();
    car.StuffToDoOnTriggerEnter(collider);
    // Entering twice must not add a second entry, or the time and the bonus would be counted
    // twice.
    car.StuffToDoOnTriggerEnter(collider);
    ASSERT_EQ(car.specialCareAreas.size(), 1u) << "one entry per area";

    bool reachedLimit = false;
    float fastestWhileHeld = 0.0f;
    int32_t frame = 0;
    // The second part of an entry is the time the car has complied so far. The frame limit ends
    // the loop even if that time never reaches 2.
    for (; frame < 1000 && car.specialCareAreas[0].second < 2.0f; ++frame) {
        world.Step();
        reachedLimit |= car.speed <= 3.0f;
        // Speeds are recorded only after the limit has first been reached, because the car arrives
        // faster and needs some frames to brake.
        if (reachedLimit) {
            fastestWhileHeld = std::max(fastestWhileHeld, car.speed);
        }
    }
    EXPECT_TRUE(reachedLimit);
    EXPECT_LE(fastestWhileHeld, 3.0f + 10.0f * platform_test::World::kStep + 1e-4f);
    EXPECT_NEAR(car.bonusPoints, 200.0f, 1e-2f) << "two seconds at the default 100 a second";
    // The car is still inside the area here, as the exit is only reported below. The full speed
    // therefore shows that a completed area stops limiting before it is left.
    world.Step(100);
    EXPECT_FLOAT_EQ(car.speed, 10.0f) << "complied: the area no longer limits it";
    EXPECT_NEAR(car.bonusPoints, 200.0f, 1e-2f) << "an area pays once";

    car.StuffToDoOnTriggerExit(collider);
    EXPECT_TRUE(car.specialCareAreas.empty());
}

// An area can vanish while a car is inside it and no exit is reported, so the car has to clear its
// own list.
TEST(TrafficCarTest, AreaSwitchedOffOrDestroyed_IsDroppedAtTheNextStep) {
    CarWorld world;
    game::SpecialCareArea& first = world.Area(3.0f, 2.0f);
    game::SpecialCareArea& second = world.Area(3.0f, 2.0f);
    CarController& car = world.Car<CarController>();
    car.StuffToDoOnTriggerEnter(*first.gameObject().GetComponent<platform::BoxCollider>());
    car.StuffToDoOnTriggerEnter(*second.gameObject().GetComponent<platform::BoxCollider>());
    // One area is merely disabled and still exists, while the other's object is gone altogether; a
    // single frame must drop both entries.
    first.SetEnabled(false);
    world.road.world.scene.DestroyNow(second.gameObject());
    world.Step();
    EXPECT_TRUE(car.specialCareAreas.empty());
}

// Changes nothing but the answer to whether this is the player's car, so the rule can be tested on
// CarController without the player's input handling.
class PlayersCar : public CarController {
protected:
    bool IsPlayersCar() const override { return true; }
};

TEST(TrafficCarTest, LeavingAStopZoneWithoutComplying_EndsTheRunOnlyForThePlayersCar) {
    const struct {
        const char* what;
        bool player;
        float speedInside;
        bool runEnds;
    } cases[] = {
        {"player never at the limit", true, 10.0f, true},
        {"player at the limit for one frame", true, 1.5f, false},
        {"traffic car never at the limit", false, 10.0f, false},
    };
    // The zone has a limit of 1.5 and a duration of 0.5. In the second row a single frame of 0.02
    // seconds at exactly 1.5 is enough to keep the run going, so the full duration isn't required.
    // The traffic car breaks the rule without any effect on the run.
    for (const auto& c : cases) {
        CarWorld world(3, 400.0f);
        game::SpecialCareArea& zone =
            world.Area(1.5f, 0.5f, game::DangerType::NotStoppingBeforeRails);
        auto& collider = *zone.gameObject().GetComponent<platform::BoxCollider>();
        CarController& car = c.player ? static_cast<CarController&>(world.Car<PlayersCar>())
                                      : world.Car<CarController>();
        car.StuffToDoOnTriggerEnter(collider);
        car.speed = c.speedInside;
        platform::Time::Advance(0.02f);
        // Called directly after advancing the clock, so the speed set above is judged as it is,
        // with no acceleration or movement in between.
        car.CalculateDesiredSpeedBasedOnSpecialCareAreas(true);
        car.StuffToDoOnTriggerExit(collider);
        EXPECT_EQ(world.state->isPlaying, !c.runEnds) << c.what;
    }
}

// Drives like the player's car: on reaching segment 2 it drops the oldest segment and moves
// the world so that it stands at the origin.
class Recycler : public HeldCar {
public:
    // The car moves first and the window advances afterwards, so the world is shifted according to
    // the position the car has just reached, in the middle of the frame's updates.
    void StuffToDoOnUpdate() override {
        HeldCar::StuffToDoOnUpdate();
        game::SegmentManager& manager = *game::SegmentManager::Instance;
        manager.playerInstance = gameObject();
        shifts += manager.AdvanceWindow();
    }
    // Adds up what AdvanceWindow returns, to prove at the end that the world was moved often
    // enough for the test to mean something.
    int32_t shifts = 0;
};

TEST(TrafficCarTest, CarFollowingThePlayerAcrossWorldShifts_StaysBehindIt) {
    CarWorld world(4, 20.0f);
    // The follower updates first in every frame, so it has placed itself before the leader
    // moves the world.
    HeldCar& follower = world.Car<HeldCar>([](HeldCar& setUp) { setUp.segmentNumber = 0; });
    follower.sectionCovered = 12.0f;
    follower.speed = 10.0f;
    Recycler& leader = world.Car<Recycler>();
    leader.sectionCovered = 2.0f;
    leader.speed = 10.0f;
    world.Step();
    const float gap = Gap(follower, leader);
    // The follower is 12 into segment 0 and the leader 2 into segment 1, so with segments of 20
    // they are 22 - 12 = 10 apart. Both drive at 10, which keeps that gap.
    ASSERT_NEAR(gap, 10.0f, 1e-3f);
    for (int32_t frame = 0; frame < 300; ++frame) {
        world.Step();
        ASSERT_NEAR(Gap(follower, leader), gap, 1e-3f) << "frame " << frame;
        ASSERT_LT(std::abs(leader.transform().position().z), 55.0f) << "the world moves back";
    }
    EXPECT_GE(leader.shifts, 3);
}

// Checks every traffic decision against the walk over every object, in the middle of the
// frame where the others have half moved.
class CheckedCar : public CarController {
public:
    void CalculateInputs() override {
        ObstacleManager& registry = *ObstacleManager::Instance;
        // The search reports a speed through this field besides its return value. Resetting it
        // before each call keeps the result of one search from passing as the result of the other.
        obstacleSpeed = -1.0f;
        const bool fast = registry.IsCarInDangerWithAnyOtherObject(*this);
        const float fastSpeed = obstacleSpeed;
        obstacleSpeed = -1.0f;
        const bool scan = registry.IsCarInDangerWithAnyOtherObjectByScan(*this);
        ++checks;
        dangers += scan ? 1 : 0;
        // Both outputs have to agree: a search that finds danger but names another speed would
        // make the car drive differently.
        if (fast != scan || fastSpeed != obstacleSpeed) {
            ++mismatches;
        }
        CarController::CalculateInputs();
    }
    // The counters are static so that they add up over all cars and all six worlds; the test
    // resets them before it starts.
    static inline int32_t checks = 0;
    static inline int32_t dangers = 0;
    static inline int32_t mismatches = 0;
};

TEST(TrafficCarTest, DangerSearch_GivesTheAnswersOfTheWalkOverEveryObject) {
    CheckedCar::checks = CheckedCar::dangers = CheckedCar::mismatches = 0;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        // A new world for each seed. The seed fixes the whole layout and the frame lengths, so a
        // mismatch can be produced again.
        CarWorld world(6, 40.0f, 9);
        // Turn the road so that segments lie across each other's rows and columns.
        world.straight.Exit.angle = glm::vec3(0.0f, 25.0f, 0.0f);
        platform::SeededRandom draws(seed);
        platform::Random::SetGenerator(&draws);
        // The road is laid again after the exit angle has been changed, so that the segments
        // follow the bend before objects are placed on them.
        world.road.manager->Init();
        for (int32_t i = 0; i < 150; ++i) {
            platform::GameObject& object = world.road.world.scene.CreateObject("Object");
            const int32_t segment = draws.Range(0, 6);
            const int32_t lane = draws.Range(0, 2);
            object.transform().SetPosition(
                world.PointOn(segment, lane, draws.Range(0, 8), draws.Range(0.0f, 5.0f)));
            auto& obstacle = object.AddComponent<game::InteractiveObstacle>();
            // Up to 0.3 off the lane centre, so objects also stand between lanes. It is set after
            // AddComponent, because enabling puts the object back in the centre of its lane.
            obstacle.turningTimer = static_cast<float>(lane) + draws.Range(-0.3f, 0.3f);
            obstacle.passable = draws.Range(0, 4) == 0;
            obstacle.ignoreWhileInside = draws.Range(0, 3) == 0;
            obstacle.ObstacleLength = draws.Range(0.5f, 12.0f);
            // About one object in three moves and the others stand still, which varies the closing
            // speed and with it the size of the margin.
            obstacle.speed = draws.Range(0, 3) == 0 ? draws.Range(0.0f, 8.0f) : 0.0f;
        }
        for (int32_t i = 0; i < 40; ++i) {
            world.Car<CheckedCar>([&](CheckedCar& car) {
                car.segmentNumber = draws.Range(0, 6);
                car.pathNumber = draws.Range(0, 2);
                car.sectionNumber = draws.Range(0, 8);
                car.sectionCovered = draws.Range(0.0f, 5.0f);
                car.rideForward = draws.Range(0, 2) == 0;
                car.maxSpeed = draws.Range(5.0f, 20.0f);
                car.startingSpeed = draws.Range(0.0f, 20.0f);
                car.ObstacleLength = draws.Range(2.0f, 8.0f);
            });
        }
        for (int32_t frame = 0; frame < 120; ++frame) {
            // Frame lengths vary from 0.005 to 0.1, so cars sometimes creep and sometimes jump a
            // good distance between two searches.
            world.Step(1, draws.Range(0.005f, 0.1f));
            if (frame % 40 == 39) {
                // Every 40 frames the whole world is moved, so the search also has to be right
                // after positions have changed without any car driving there.
                world.road.manager->RepositionEverything(glm::vec3(-30.0f, 0.0f, -50.0f));
            }
        }
        // The seeded generator is destroyed before the world at the end of this round, so the
        // world's own generator has to be put back first.
        platform::Random::SetGenerator(&world.road.world.random);
    }
    EXPECT_EQ(CheckedCar::mismatches, 0);
    // Six worlds of 40 cars over 120 frames allow 28800 checks at most. This lower bound and the
    // next one keep the test from passing on empty roads, where two searches agree simply because
    // neither finds anything.
    EXPECT_GT(CheckedCar::checks, 10000);
    EXPECT_GT(CheckedCar::dangers, CheckedCar::checks / 20) << "the roads must be busy enough";
}

}  // namespace
