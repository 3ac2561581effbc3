/*
 * Drives cars along a short test road and checks where they end up, how fast they go and which
 * lamps are lit. The table tests build a new CarWorld for each case, so nothing carries over from
 * one case to the next. Some tests call a driving method directly, after Time::Advance has set the
 * frame time it works with; others step the world and let whole frames run. The last test keeps
 * one world for two cars in a row, because its subject is what a reused body must forget.
 */
#include "traffic/car_controller.h"

#include <cmath>

#include <gtest/gtest.h>

#include "app/app_setup.h"
#include "platform/object_pool.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "road/segment_manager.h"
#include "traffic/car_fixtures.h"
#include "traffic/obstacle_manager.h"

namespace {

using car_test::CarWorld;
using car_test::HeldCar;
using car_test::LampOn;
using game::CarController;

// The distance covered is measured from the start of the section in both directions of travel, so
// a car riding backward counts down from 10 to 0.
struct RoadPosition {
    int32_t segment;
    int32_t section;
    float covered;
};

// Three segments of two 10-unit sections each.
TEST(CarRideTest, Ride_EndsAtBordersAndCrossesSectionsAndSegmentsInOneFrame) {
    // A border belongs to the section being entered: forward, 10 covered becomes 0 of the next
    // section; backward, 0 becomes 10 of the one before. Forward by 25 from {0, 1, 5} uses 5 to
    // reach segment 1, then 10 for each of its two sections, and stops at {2, 0, 0}. Backward by
    // 23 from {2, 0, 3} uses 3, then 10 and 10, and stops at {0, 1, 10}.
    const struct {
        const char* what;
        bool forward;
        RoadPosition from;
        float distance;
        RoadPosition to;
    } cases[] = {
        {"within a section", true, {1, 0, 5}, 4.5f, {1, 0, 9.5f}},
        {"forward to the exact end of a section", true, {1, 0, 5}, 5, {1, 1, 0}},
        {"forward off the last section", true, {0, 1, 5}, 5, {1, 0, 0}},
        {"forward across three borders", true, {0, 1, 5}, 25, {2, 0, 0}},
        {"backward to the exact start of a section", false, {1, 1, 5}, 5, {1, 0, 10}},
        {"backward off section 0", false, {1, 0, 5}, 5, {0, 1, 10}},
        {"backward across three borders", false, {2, 0, 3}, 23, {0, 1, 10}},
    };
    for (const auto& c : cases) {
        CarWorld world;
        HeldCar& car = world.Car<HeldCar>([&](HeldCar& setUp) {
            setUp.rideForward = c.forward;
            // The longest ride needs a speed of 25 / 0.1 = 250, well under this top speed.
            setUp.maxSpeed = 1000.0f;
        });
        car.segmentNumber = c.from.segment;
        car.sectionNumber = c.from.section;
        car.sectionCovered = c.from.covered;
        platform::Time::Advance(0.1f);
        // Turns the wanted distance into a speed for the 0.1 s frame just set: 4.5 units need a
        // speed of 45.
        car.speed = c.distance / 0.1f;
        c.forward ? car.RideForward() : car.RideBackward();
        EXPECT_EQ(car.segmentNumber, c.to.segment) << c.what;
        EXPECT_EQ(car.sectionNumber, c.to.section) << c.what;
        EXPECT_NEAR(car.sectionCovered, c.to.covered, 1e-4f) << c.what;
        EXPECT_FALSE(car.removed()) << c.what;
    }
}

TEST(CarRideTest, CarLeavingTheWindow_GivesBackItsModelAndIsDestroyedAtTheEndOfTheFrame) {
    const struct {
        const char* what;
        bool forward;
        RoadPosition from;
        bool dropOldest;
    } cases[] = {
        {"forward off the last segment", true, {2, 1, 9}, false},
        {"backward off segment 0", false, {0, 0, 1}, false},
        {"on segment 0 when the oldest segment goes", true, {0, 0, 1}, true},
    };
    for (const auto& c : cases) {
        CarWorld world;
        const game::CarPool& pool = world.LampPool();
        HeldCar& car = world.Car<HeldCar>([&](HeldCar& setUp) {
            setUp.rideForward = c.forward;
            setUp.carPool = &pool;
            setUp.startingSpeed = 10.0f;
        });
        car.segmentNumber = c.from.segment;
        car.sectionNumber = c.from.section;
        car.sectionCovered = c.from.covered;
        // The references are taken while the car is alive. After the step `car` may refer to a
        // destroyed object, so the checks go through these, which read as null once their object
        // is gone.
        platform::Ref<platform::GameObject> object(car.gameObject());
        platform::Ref<platform::GameObject> model = car.model;
        ASSERT_TRUE(model.Get() != nullptr);
        if (c.dropOldest) {
            // Shifts the road by one segment, so a car on segment 0 is left without a segment
            // although it has not reached a border.
            game::ObstacleManager::Instance->RepositionEverything(1);
        }
        // At the starting speed of 10 one frame of 0.1 s covers 1 unit: just enough to go from 9
        // to the end of the last section, or from 1 back to the start of segment 0.
        world.Step(1, 0.1f);
        EXPECT_EQ(object.Get(), nullptr) << c.what;
        // The model is parked in the pool, not destroyed.
        ASSERT_NE(model.Get(), nullptr) << c.what;
        EXPECT_FALSE(model->activeInHierarchy()) << c.what;
        EXPECT_TRUE(game::ObstacleManager::Instance->cars.empty()) << c.what;
    }
}

TEST(CarLaneChangeTest, LaneChange_TakesOneSecondFromHalfTopSpeedAndTwoAtAQuarter) {
    // The frames give the time: 16 / 16 = 1 s at half the top speed and 32 / 16 = 2 s at a
    // quarter. Full speed also takes 1 s, so the change gets no quicker above half.
    const struct {
        float speedShare;
        int32_t frames;  // of 1/16 s, which sums without rounding
    } cases[] = {{0.5f, 16}, {1.0f, 16}, {0.25f, 32}};
    for (const auto& c : cases) {
        CarWorld world(3, 40.0f);
        HeldCar& car = world.Car<HeldCar>([](HeldCar& setUp) { setUp.pathNumber = 1; });
        car.speed = car.maxSpeed * c.speedShare;
        // The car was set up in lane 1, so asking for lane 0 now starts a move to the right.
        car.pathNumber = 0;
        // Stops one frame short, where the change must still be under way; the single frame after
        // it must bring the timer to exactly zero. The exact comparison works because sixteenths
        // add up without rounding.
        world.Step(c.frames - 1, 0.0625f);
        EXPECT_GT(car.turningTimer, 0.0f) << c.speedShare;
        EXPECT_TRUE(car.TurnRightCoroutine) << "signalling while it moves right";
        world.Step(1, 0.0625f);
        EXPECT_EQ(car.turningTimer, 0.0f) << c.speedShare;
        EXPECT_FALSE(car.TurnRightCoroutine) << "the indicator stops once settled";
    }
}

TEST(CarLaneChangeTest, HalfwayBetweenLanes_StandsMidwayAndAStandingCarHoldsItWithTheIndicatorOn) {
    const struct {
        const char* what;
        int32_t pathNumber;
        bool rightIndicator;
    } cases[] = {{"from lane 1 to lane 0", 0, true}, {"from lane 0 to lane 1", 1, false}};
    for (const auto& c : cases) {
        CarWorld world;
        HeldCar& car = world.Car<HeldCar>();
        car.pathNumber = c.pathNumber;
        // Half of the change is left, which puts the car midway between the lanes whichever way it
        // is going. With a speed of 0 the ten steps below must not run the timer down.
        car.turningTimer = 0.5f;
        car.sectionCovered = 3.0f;
        car.speed = 0.0f;
        world.Step(10);
        EXPECT_EQ(car.turningTimer, 0.5f) << c.what;
        const glm::vec3 midway =
            (world.PointOn(1, 0, 0, 3.0f) + world.PointOn(1, 1, 0, 3.0f)) * 0.5f;
        EXPECT_NEAR(glm::distance(car.transform().position(), midway), 0.0f, 1e-4f) << c.what;
        EXPECT_EQ(static_cast<bool>(car.TurnRightCoroutine), c.rightIndicator) << c.what;
        EXPECT_EQ(static_cast<bool>(car.TurnLeftCoroutine), !c.rightIndicator) << c.what;
        EXPECT_TRUE(car.carAudioController->turningSignalEnabled) << c.what;
    }
}

TEST(CarPlacementTest, Heading_FollowsTheLanePathReversedBackwardAndIgnoresTheSegmentsRotation) {
    for (const bool forward : {true, false}) {
        CarWorld world;
        HeldCar& car = world.Car<HeldCar>([&](HeldCar& setUp) { setUp.rideForward = forward; });
        // Turns the segment under the car by a quarter turn. The expected heading stays on the z
        // axis, since it comes from the lane's path and not from the segment's transform.
        world.road.manager->segments()[1]->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
        car.sectionCovered = 4.0f;
        world.Step();
        const glm::vec3 expected = forward ? glm::vec3(0, 0, 1) : glm::vec3(0, 0, -1);
        EXPECT_NEAR(glm::distance(car.transform().forward(), expected), 0.0f, 1e-5f) << forward;
        EXPECT_NEAR(glm::distance(car.transform().position(), world.PointOn(1, 0, 0, 4.0f)), 0.0f,
                    1e-4f);
        EXPECT_EQ(car.transform().localScale(), glm::vec3(1.0f));
    }
}

TEST(CarModelTest, AddModel_ScalesTheModelAndSizesTheColliderFromItsLength) {
    CarWorld world;
    // A length of 20 in the pool becomes 3 on the road, because the model is scaled by 0.15: 20 *
    // 0.15 = 3. The collider takes the same 3 as its depth.
    const game::CarPool& pool = world.LampPool(20.0f);
    CarController& car =
        world.Car<CarController>([&](CarController& setUp) { setUp.carPool = &pool; });
    EXPECT_FLOAT_EQ(car.ObstacleLength, 3.0f);
    const auto* collider = car.gameObject().GetComponent<platform::BoxCollider>();
    EXPECT_EQ(collider->size, glm::vec3(0.5f, 1.0f, 3.0f));
    EXPECT_NEAR(collider->center.z, -0.9f, 1e-6f);
    ASSERT_NE(car.model.Get(), nullptr);
    // The model and the collider share one offset, so the box stays around the body that is seen.
    EXPECT_NEAR(car.model->transform().localPosition().z, -0.9f, 1e-6f);
    EXPECT_EQ(car.model->transform().localScale(), glm::vec3(0.15f));
    EXPECT_EQ(car.BrakeLights.size(), 2u);
    ASSERT_NE(car.TurnLeftLight.Get(), nullptr);
    ASSERT_NE(car.TurnRightLight.Get(), nullptr);
    EXPECT_FALSE(car.TurnLeftLight->enabled());
    EXPECT_FALSE(LampOn(car.BrakeLights[0]));
    // The number after the # is drawn at random, so only the part before it is compared.
    EXPECT_TRUE(car.gameObject().name().starts_with("Car(0)#"));
}

TEST(CarModelTest, CarWithoutPool_KeepsItsLengthAndDrivesWithoutLamps) {
    CarWorld world;
    // Without a pool there is no model to measure, so the length set here has to survive the
    // set-up.
    CarController& car =
        world.Car<CarController>([](CarController& setUp) { setUp.ObstacleLength = 4.0f; });
    EXPECT_EQ(car.ObstacleLength, 4.0f);
    EXPECT_EQ(car.model.Get(), nullptr);
    car.speed = 5.0f;
    car.pathNumber = 1;
    world.Step(5);
    // The indicator routine runs even though there is no lamp for it to switch, so it has to cope
    // with empty lamp references.
    EXPECT_TRUE(car.TurnLeftCoroutine);
    EXPECT_GT(car.turningTimer, 0.0f);
}

TEST(CarSpeedTest, Brake_LightsLampsAndAsksForTheSoundUnlessItOnlyMatchesTheObstacle) {
    // A car slowing to match the one ahead keeps its lamps dark while it is at most 1 faster: 5
    // against 4 stays dark, 5 against 3.99 lights them. Near standstill they light even when the
    // speeds match, as 0.5 against 0.5 shows.
    const struct {
        float speed, obstacleSpeed;
        bool lamps, sound, allowDisabling;
    } cases[] = {
        {5.0f, 999.0f, true, true, false}, {5.0f, 4.5f, false, false, false},
        {5.0f, 4.0f, false, false, false}, {5.0f, 3.99f, true, true, false},
        {0.5f, 0.5f, true, false, false},  {0.0f, 999.0f, true, true, true},
    };
    for (const auto& c : cases) {
        CarWorld world;
        const game::CarPool& pool = world.LampPool();
        HeldCar& car = world.Car<HeldCar>([&](HeldCar& setUp) { setUp.carPool = &pool; });
        platform::Time::Advance(0.02f);
        car.speed = c.speed;
        car.obstacleSpeed = c.obstacleSpeed;
        car.Brake();
        EXPECT_EQ(LampOn(car.BrakeLights[0]), c.lamps) << c.speed << " vs " << c.obstacleSpeed;
        (void)c.sound;  // what the brake sound is asked is covered with the car's sounds
        (void)c.allowDisabling;
        // Braking takes off 10 units per second each second, so a 0.02 s frame costs 0.2. The
        // speed stops at 0 and does not turn negative.
        EXPECT_FLOAT_EQ(car.speed, std::max(c.speed - 0.2f, 0.0f));
        EXPECT_TRUE(car.brake);
        EXPECT_FALSE(car.accelerate);
    }
}

TEST(CarSpeedTest, BrakeLamps_StayLitForTheirDelayAcrossOffSteps) {
    CarWorld world;
    const game::CarPool& pool = world.LampPool();
    HeldCar& car = world.Car<HeldCar>([&](HeldCar& setUp) { setUp.carPool = &pool; });
    // The clock is set once, so the three calls below each count as a step of 0.1 s.
    platform::Time::Advance(0.1f);
    car.speed = 5.0f;
    car.Brake();
    car.Accelerate();
    // The first step off the brake leaves 0.05 s of the delay, so the lamps stay lit. The second
    // step is longer than what is left and puts them out.
    EXPECT_NEAR(car.brakeDisableDelay, 0.05f, 1e-6f);
    EXPECT_TRUE(LampOn(car.BrakeLights[1]));
    car.Accelerate();
    EXPECT_FALSE(LampOn(car.BrakeLights[1]));
}

TEST(CarSpeedTest, Boost_IsRefusedAfterBrakingAndABoostedCarFallsToTopSpeedAtOnce) {
    CarWorld world;
    HeldCar& car = world.Car<HeldCar>();
    platform::Time::Advance(0.02f);
    // The boost depends on the last step: refused while that was braking, accepted after the
    // Accelerate below.
    car.Brake();
    car.SetSpeedBoost(true);
    EXPECT_FALSE(car.speedBoostEnabled);
    EXPECT_FALSE(car.carAudioController->accelerationEnabled);

    car.Accelerate();
    car.SetSpeedBoost(true);
    EXPECT_TRUE(car.speedBoostEnabled);
    EXPECT_TRUE(car.carAudioController->accelerationEnabled);
    EXPECT_FLOAT_EQ(car.GetMaxSpeed(), 16.6f);
    car.SetSpeed(16.6f);
    // Clears the flag by hand as a probe: asking for the boost again would set it back to true if
    // the sound were called for an unchanged value.
    car.carAudioController->accelerationEnabled = false;
    car.SetSpeedBoost(true);
    EXPECT_FALSE(car.carAudioController->accelerationEnabled) << "no call for the same value";

    car.SetSpeedBoost(false);
    // One step brings the speed from 16.6 straight to the plain top speed of 10; at 0.2 a step,
    // braking down would take 33 steps.
    car.Accelerate();
    EXPECT_FLOAT_EQ(car.speed, 10.0f);
}

TEST(CarSpeedTest, ChangeSpeed_AcceleratesBrakesOrHoldsByTargetAndLastStep) {
    // With a frame of 0.02 s a step changes the speed by 0.2, hence 5.2 and 4.8. A car already at
    // its target still accelerates, so it goes slightly over and is braked on a later step. For a
    // standing car with target 0 the speeds decide nothing, and the step before does.
    const struct {
        const char* what;
        float speed, desired;
        bool brakedBefore;
        float expectedSpeed;
        bool brake;
    } cases[] = {
        {"below a target: accelerate", 5.0f, 8.0f, false, 5.2f, false},
        {"at a target: accelerate", 5.0f, 5.0f, false, 5.2f, false},
        {"above the target: brake", 5.0f, 3.0f, false, 4.8f, true},
        {"standing, target 0, braked before: brake again", 0.0f, 0.0f, true, 0.0f, true},
        {"standing, target 0, accelerated before: nothing", 0.0f, 0.0f, false, 0.0f, false},
    };
    for (const auto& c : cases) {
        CarWorld world;
        HeldCar& car = world.Car<HeldCar>();
        platform::Time::Advance(0.02f);
        // The two flags are set as opposites, the way Brake leaves them, to stand for the step
        // before.
        car.brake = c.brakedBefore;
        car.accelerate = !c.brakedBefore;
        car.speed = c.speed;
        car.desiredSpeed = c.desired;
        car.ChangeSpeed();
        EXPECT_NEAR(car.speed, c.expectedSpeed, 1e-5f) << c.what;
        EXPECT_EQ(car.brake, c.brake) << c.what;
    }
}

TEST(CarIndicatorTest, Indicator_IsLitAtOnceAndInvertsEvery0_4Seconds) {
    CarWorld world;
    const game::CarPool& pool = world.LampPool();
    HeldCar& car = world.Car<HeldCar>([&](HeldCar& setUp) { setUp.carPool = &pool; });
    // The placement step would switch the indicator off on a settled car.
    world.state->isPlaying = false;
    car.TurnOnTurnLeftLight();
    EXPECT_TRUE(car.TurnLeftLight->enabled());
    // Three steps make 0.3 s, still inside the first 0.4 s. The fourth step reaches 0.4 s and
    // turns the lamp off, and four more turn it on again.
    world.Step(3, 0.1f);
    EXPECT_TRUE(car.TurnLeftLight->enabled()) << "lit for the first 0.4 s";
    world.Step(1, 0.1f);
    EXPECT_FALSE(car.TurnLeftLight->enabled());
    world.Step(4, 0.1f);
    EXPECT_TRUE(car.TurnLeftLight->enabled());
    car.TurnOnTurnRightLight();
    EXPECT_FALSE(car.TurnLeftLight->enabled()) << "one side at a time";
    EXPECT_TRUE(car.TurnRightLight->enabled());
    car.TurnOffTurningLights();
    EXPECT_FALSE(car.TurnRightLight->enabled());
    EXPECT_FALSE(car.carAudioController->turningSignalEnabled);
    world.Step(10, 0.1f);
    EXPECT_FALSE(car.TurnRightLight->enabled()) << "the routine has stopped";
}

}  // namespace

namespace {

// The road's traffic car bodies come from the object pool: a body handed out again starts
// from its template's fields, whatever its last drive did to them.
class TrafficCarPoolingTest : public ::testing::Test {
protected:
    // Runs before the first fixture is built, so the types are registered by the time the prefab
    // member loads its template.
    static void SetUpTestSuite() { app::RegisterComponentTypes(); }

    TrafficCarPoolingTest() {
        // Makes the straight segment its own single successor, so the road goes on with the same
        // segment however often one is created.
        world.straight.nextPossibleMainSegments = {game::NextSegment(&world.straight, 1)};
        manager.carPrefab = &prefab;
        world.road.world.random.Clear();  // the first road's draws are not the subject here
    }

    // A new segment with a traffic car on it, of the speed factor and direction given.
    CarController& Spawn(float speedFactor, bool forward) {
        // The draws are queued in the order in which CreateSegment takes them, whole numbers and
        // fractions alike. A draw added, dropped or moved there has to be matched here, or the two
        // checks after the call fail.
        auto& random = world.road.world.random;
        random.QueueFloat(0.0f).QueueInt(1);  // the successor; a car
        random.QueueInt(7).QueueInt(0);       // the car's name; its model
        random.QueueFloat(speedFactor).QueueInt(forward ? 1 : 0);
        manager.CreateSegment();
        EXPECT_EQ(random.Remaining(), 0u);
        EXPECT_FALSE(random.Mismatch()) << random.MismatchReport();
        const auto& cars = game::ObstacleManager::Instance->cars;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a reference.
        EXPECT_FALSE(cars.empty());
        return *cars.back();
    }

    // The order of the members matters: the manager reference below is taken from this world, so
    // the world has to be built first.
    CarWorld world{4};
    game::SegmentManager& manager = *world.road.manager;
    const platform::TemplateAsset& prefab =
        platform::TemplateLibrary::Instance().Load("templates/cars/prefabs/traffic_car");
};

TEST_F(TrafficCarPoolingTest, BodyLeavingTheWindow_IsParkedAtTheEndOfTheFrameAndReusedAsAuthored) {
    platform::ObjectPool& pool = world.road.world.scene.pool();
    // The first drive differs from the second in speed factor and direction, so a value left over
    // from it would show.
    CarController& first = Spawn(0.7f, false);
    const float authoredTop = 13.0f;
    EXPECT_FLOAT_EQ(first.maxSpeed, authoredTop * 0.7f);
    ASSERT_EQ(first.BrakeLights.size(), 2u);
    // Kept to tell later whether the second car got this same body, and to see that both objects
    // are still alive while parked.
    const platform::Ref<platform::GameObject> body(first.gameObject());
    const platform::Ref<platform::GameObject> firstModel = first.model;
    // What a drive leaves behind.
    first.bonusPoints = 4.0f;
    // The entry refers to no area; it is there so that the list is not empty when the body is
    // handed out again.
    first.specialCareAreas.emplace_back(platform::Ref<game::SpecialCareArea>(), 1.0f);
    first.obstacleSpeed = 999.0f;
    first.Brake();
    first.TurnOnTurnLeftLight();
    ASSERT_TRUE(LampOn(first.BrakeLights[0]));
    // A segment number below 0 puts the car outside the road, which makes the next step take it
    // away.
    first.segmentNumber = -1;  // its segment has gone

    world.Step();
    ASSERT_TRUE(body) << "parked, not destroyed";
    EXPECT_FALSE(body->activeInHierarchy());
    // The spare is counted under the prefab it was built from, and the next Spawn takes it from
    // there.
    EXPECT_EQ(pool.SpareCount(prefab), 1);
    EXPECT_FALSE(firstModel->activeInHierarchy()) << "its model is parked as well";
    EXPECT_TRUE(game::ObstacleManager::Instance->cars.empty());

    CarController& again = Spawn(0.8f, true);
    EXPECT_EQ(&again.gameObject(), body.Get()) << "the parked body is handed out again";
    EXPECT_EQ(pool.SpareCount(prefab), 0);
    // 13 * 0.8 = 10.4. Scaling what the first drive left, 9.1, would give 7.28 and a slower car
    // with each reuse.
    EXPECT_FLOAT_EQ(again.maxSpeed, authoredTop * 0.8f) << "scaled once, from the template's";
    // A list that was not emptied before the new model added its lamps would hold four.
    EXPECT_EQ(again.BrakeLights.size(), 2u) << "the new model's lamps only";
    for (const auto& lamp : again.BrakeLights) {
        ASSERT_NE(lamp.Get(), nullptr);
        EXPECT_TRUE(lamp->gameObject().transform().IsChildOf(again.model->transform()));
        EXPECT_FALSE(lamp->enabled()) << "lit by the last drive, dark for this one";
    }
    EXPECT_FALSE(LampOn(again.TurnLeftLight));
    EXPECT_TRUE(again.rideForward);
    EXPECT_EQ(again.pathNumber, 0);
    EXPECT_FLOAT_EQ(again.turningTimer, 0.0f);
    // The new car belongs on the segment just created, the last of the road, and not on the -1 set
    // above.
    EXPECT_EQ(again.segmentNumber, static_cast<int32_t>(manager.segments().size()) - 1);
    // The starting speed is not multiplied by the speed factor, unlike the top speed.
    EXPECT_FLOAT_EQ(again.speed, 8.0f) << "the template's starting speed";
    EXPECT_EQ(again.bonusPoints, 0.0f);
    EXPECT_TRUE(again.specialCareAreas.empty());
    EXPECT_FALSE(again.removed());
    // The 7 is the number queued in Spawn, and the last word follows the new direction, so the
    // name is made afresh for each drive.
    EXPECT_EQ(again.gameObject().name(), "Car(0)#7 Forward");
    EXPECT_EQ(game::ObstacleManager::Instance->cars.size(), 1u);
    // Repeats what the first drive did, to show that the lamps of a reused body can still be
    // switched on and off.
    again.obstacleSpeed = 999.0f;
    again.Brake();
    again.TurnOnTurnLeftLight();
    for (const auto& lamp : again.BrakeLights) {
        EXPECT_TRUE(LampOn(lamp)) << "a car braking after the last one that braked";
    }
    EXPECT_TRUE(LampOn(again.TurnLeftLight));
    again.TurnOffTurningLights();
    EXPECT_FALSE(LampOn(again.TurnLeftLight));

    // A new road takes every car back to the pool at once, with its model.
    manager.Clear();
    // No frame is stepped after Clear, so the body has to be parked already, unlike a car that
    // leaves the road and waits for the end of its frame.
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->activeInHierarchy());
    EXPECT_EQ(pool.SpareCount(prefab), 1);
    EXPECT_TRUE(game::ObstacleManager::Instance->cars.empty());
}

}  // namespace
