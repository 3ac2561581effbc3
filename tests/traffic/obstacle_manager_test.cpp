/*
 * Tests ObstacleManager's danger check and its registry of road objects. The pair check takes a
 * probe point ahead of the car and compares the other object's distance from it with a margin
 * built from length, safe distance and closing speed, for objects less than a lane apart. The
 * search applies that check to the registered objects, which enter and leave the list as they are
 * enabled, disabled or destroyed. The last tests cover the segment shift and Clear.
 */
#include "traffic/obstacle_manager.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/object_pool.h"
#include "platform/template_library.h"
#include "support/world.h"
#include "traffic/interactive_obstacle.h"
#include "traffic/register_traffic_components.h"

namespace {

using game::InteractiveObstacle;
using game::ObstacleManager;

class ObstacleManagerTest : public ::testing::Test {
protected:
    ObstacleManagerTest()
        : registry(world.scene.CreateObject("Registry").AddComponent<ObstacleManager>()) {}

    // A road object at z on the road (facing +z), `length` long, in lane `lane`.
    InteractiveObstacle& Object(const char* name, float z, float length = 1.0f, float lane = 0.0f,
                                float speed = 0.0f, bool forward = true) {
        platform::GameObject& object = world.scene.CreateObject(name);
        object.transform().SetPosition({0, 0, z});
        auto& obstacle = object.AddComponent<InteractiveObstacle>();
        obstacle.ObstacleLength = length;
        // Written after AddComponent, because enabling the component sets turningTimer from
        // pathNumber. The danger check reads the lane from this timer, so a car in mid-change can
        // stand at a fraction such as 0.5.
        obstacle.turningTimer = lane;
        obstacle.speed = speed;
        obstacle.rideForward = forward;
        return obstacle;
    }

    platform_test::World world;
    ObstacleManager& registry;
};

// A car of length 2 at the origin facing +z has its probe point at z = (2 + 1.6) / 2 = 1.8;
// another object of length 1 reaches (1 + 1.6) / 2 = 1.3 from it.
TEST_F(ObstacleManagerTest, DangerZone_StandingObjects_ReachHalfTheirLengthAndTheSafeDistance) {
    InteractiveObstacle& car = Object("Car", 0.0f, 2.0f);
    // Distances from the probe at 1.8 against a reach of 1.3: 3.09 and 0.51 are both 1.29 away,
    // 3.11 and 0.49 both 1.31. The band extends behind the probe as well as ahead of it.
    const struct {
        float otherZ;
        bool danger;
    } cases[] = {{1.8f, true},  {3.09f, true},  {3.11f, false},
                 {0.51f, true}, {0.49f, false}, {-5.0f, false}};
    for (const auto& c : cases) {
        InteractiveObstacle& other = Object("Other", c.otherZ);
        EXPECT_NEAR(ObstacleManager::DangerScale(car, other, 1.6f), std::abs(c.otherZ - 1.8f),
                    1e-5f);
        EXPECT_EQ(ObstacleManager::AreCarsInDangerZone(car, other), c.danger)
            << "other at " << c.otherZ;
        world.scene.DestroyNow(other.gameObject());
    }
}

TEST_F(ObstacleManagerTest, DangerZone_GrowsWithClosingSpeed) {
    // Probe at 1.8, reach 1.3: the margin is 1.3 + 1.3 s where s is the closing speed.
    const struct {
        const char* what;
        float carSpeed, otherSpeed;
        bool otherForward;
        float otherZ;
        bool danger;
    } cases[] = {
        {"same speed, same way, just inside", 10, 10, true, 3.09f, true},
        {"same speed, same way, just outside", 10, 10, true, 3.11f, false},
        {"oncoming: margin 1.3 + 1.3 * 20", 10, 10, false, 1.8f + 27.29f, true},
        {"oncoming, just outside", 10, 10, false, 1.8f + 27.31f, false},
        {"follower faster by 2", 12, 10, true, 1.8f + 3.89f, true},
        {"leader faster by 1: margin 0", 10, 11, true, 1.8f + 0.01f, false},
        {"leader faster by more than its reach / 1.3", 10, 12, true, 1.8f, false},
    };
    // Closing speed is the car's speed less the other's when both go the same way, and the sum
    // when they are opposed: 10 + 10 = 20 gives 1.3 + 26 = 27.3. A leader 1 faster leaves 1.3 -
    // 1.3 = 0, and one 2 faster leaves -1.3, so even an object on the probe point is no danger.
    for (const auto& c : cases) {
        InteractiveObstacle& car = Object("Car", 0.0f, 2.0f, 0.0f, c.carSpeed);
        InteractiveObstacle& other =
            Object("Other", c.otherZ, 1.0f, 0.0f, c.otherSpeed, c.otherForward);
        EXPECT_EQ(ObstacleManager::AreCarsInDangerZone(car, other), c.danger) << c.what;
        world.scene.DestroyNow(car.gameObject());
        world.scene.DestroyNow(other.gameObject());
    }
}

TEST_F(ObstacleManagerTest, DangerZone_LateralBandIsStrictlyInsideOneLane) {
    // The other object stands 0.2 from the probe, well within reach, so the lane gap alone
    // decides. 0.5 against 1.49 is 0.99 apart and counts; 0.5 against 1.5 is a full lane and does
    // not.
    const struct {
        float carLane, otherLane;
        bool danger;
    } cases[] = {{0, 0, true},        {0, 0.99f, true},     {0, 1, false},       {0, -1, false},
                 {0.5f, 1.49f, true}, {0.5f, -0.49f, true}, {0.5f, 1.5f, false}, {1, 0.01f, true}};
    for (const auto& c : cases) {
        InteractiveObstacle& car = Object("Car", 0.0f, 2.0f, c.carLane);
        InteractiveObstacle& other = Object("Other", 2.0f, 1.0f, c.otherLane);
        EXPECT_EQ(ObstacleManager::AreCarsInDangerZone(car, other), c.danger)
            << c.carLane << " against " << c.otherLane;
        world.scene.DestroyNow(car.gameObject());
        world.scene.DestroyNow(other.gameObject());
    }
}

// The boundaries exactly: a car placed so that its probe point is the origin, the other object
// straight ahead at distance d.
class DangerBoundaryTest : public ObstacleManagerTest {
protected:
    // Places the car so that its probe lands on zero, for length 2 at z = -1.8, which makes d the
    // distance itself. Equal speeds the same way keep the closing speed at zero, so the margin is
    // the plain reach.
    bool InDanger(float d, float carLength, float otherLength, bool ignoreWhileInside,
                  float speed) {
        InteractiveObstacle& car =
            Object("Car", -((carLength + 1.6f) * 0.5f), carLength, 0.0f, speed);
        InteractiveObstacle& other = Object("Other", d, otherLength, 0.0f, speed);
        other.ignoreWhileInside = ignoreWhileInside;
        const bool danger = ObstacleManager::AreCarsInDangerZone(car, other);
        world.scene.DestroyNow(car.gameObject());
        world.scene.DestroyNow(other.gameObject());
        return danger;
    }
};

TEST_F(DangerBoundaryTest, SameSpeedSameWay_InDangerOnlyNearerThanTheReach) {
    for (const float length : {1.0f, 3.0f, 4.6f}) {
        // Reaches are 1.3, 2.3 and 3.1. The test asks for the very next float below the reach, so
        // rewriting the formula, even in a form equal on paper, may shift the boundary by a bit.
        const float reach = (length + 1.6f) * 0.5f;
        EXPECT_FALSE(InDanger(reach, 2.0f, length, false, 7.0f)) << length;
        EXPECT_TRUE(InDanger(std::nextafter(reach, 0.0f), 2.0f, length, false, 7.0f)) << length;
    }
}

TEST_F(DangerBoundaryTest, IgnoreWhileInside_StartsStrictlyInsideTheReachLessHalfTheCar) {
    const struct {
        float carLength, otherLength;
    } cases[] = {{2.0f, 1.0f}, {0.6f, 3.0f}, {4.1f, 4.1f}};
    for (const auto& c : cases) {
        // Gives 0.3, 2.0 and 0.8 for the three pairs. At the threshold the object still counts;
        // one float nearer it is ignored, and the same distance with the flag off shows that the
        // flag makes the difference.
        const float threshold = (c.otherLength + 1.6f) * 0.5f - c.carLength * 0.5f;
        EXPECT_TRUE(InDanger(threshold, c.carLength, c.otherLength, true, 0.0f))
            << "not yet ignored";
        EXPECT_FALSE(
            InDanger(std::nextafter(threshold, 0.0f), c.carLength, c.otherLength, true, 0.0f));
        EXPECT_TRUE(
            InDanger(std::nextafter(threshold, 0.0f), c.carLength, c.otherLength, false, 0.0f));
    }
}

TEST_F(ObstacleManagerTest, ProbePoint_FollowsTheWayTheCarFaces) {
    InteractiveObstacle& car = Object("Car", 0.0f, 2.0f);
    // The probe swings round with the transform, from 1.8 to -1.8, while rideForward keeps its
    // value; the two are separate.
    car.transform().SetEulerAngles({0, 180, 0});
    InteractiveObstacle& behind = Object("Behind", -1.8f);
    EXPECT_NEAR(ObstacleManager::DangerScale(car, behind, 1.6f), 0.0f, 1e-5f);
    EXPECT_TRUE(ObstacleManager::AreCarsInDangerZone(car, behind));
}

TEST_F(ObstacleManagerTest, DangerSearch_SkipsItselfPassableAndDisabledObjects) {
    InteractiveObstacle& car = Object("Car", 0.0f, 2.0f);
    EXPECT_FALSE(registry.IsCarInDangerWithAnyOtherObject(car)) << "never endangered by itself";
    InteractiveObstacle& marker = Object("Marker", 1.8f);
    marker.passable = true;
    EXPECT_FALSE(registry.IsCarInDangerWithAnyOtherObject(car));
    InteractiveObstacle& hidden = Object("Hidden", 1.8f);
    hidden.gameObject().SetActive(false);
    EXPECT_FALSE(registry.IsCarInDangerWithAnyOtherObject(car));
    Object("Block", 1.8f);
    EXPECT_TRUE(registry.IsCarInDangerWithAnyOtherObject(car));
    marker.passable = false;
    EXPECT_TRUE(registry.IsCarInDangerWithAnyOtherObject(car));
}

TEST_F(ObstacleManagerTest, DangerSearch_AgreesWithThePairTestForEveryObject) {
    InteractiveObstacle& car = Object("Car", 0.0f, 2.0f, 0.0f, 8.0f);
    std::vector<InteractiveObstacle*> others;
    // Spreads objects from z = -10 to 56.3 over three lanes, the third at 1.2 and so outside the
    // band, with speeds from 0 to 4 and every second one oncoming.
    for (int32_t i = 0; i < 40; ++i) {
        others.push_back(&Object("Other", -10.0f + static_cast<float>(i) * 1.7f, 1.0f,
                                 static_cast<float>(i % 3) * 0.6f, static_cast<float>(i % 5),
                                 i % 2 == 0));
    }
    // Each round takes one more object out of the search, so the answer has to change along the
    // way. The last to endanger the car is number 13, oncoming at speed 3 from z = 12.1: it is
    // 10.3 from the probe with a margin of 1.3 + 1.3 * 11 = 15.6. Once it is passable, the search
    // must say no.
    for (InteractiveObstacle* other : others) {
        bool expected = false;
        for (const auto& entry : registry.obstacles) {
            if (entry.Get() != &car && !entry->passable &&
                ObstacleManager::AreCarsInDangerZone(car, *entry)) {
                expected = true;
                break;
            }
        }
        EXPECT_EQ(registry.IsCarInDangerWithAnyOtherObject(car), expected);
        other->passable = true;
    }
}

TEST_F(ObstacleManagerTest, Registry_FollowsEnablingDisablingAndDestruction) {
    InteractiveObstacle& a = Object("A", 0.0f);
    InteractiveObstacle& b = Object("B", 5.0f);
    ASSERT_EQ(registry.obstacles.size(), 2u);
    b.gameObject().SetActive(false);
    EXPECT_EQ(registry.obstacles.size(), 1u);
    b.gameObject().SetActive(true);
    EXPECT_EQ(registry.obstacles.back().Get(), &b) << "registered again, last";
    b.SetEnabled(false);
    EXPECT_EQ(registry.obstacles.size(), 1u);
    world.scene.Destroy(a.gameObject());
    world.Step();
    EXPECT_TRUE(registry.obstacles.empty());
    registry.RemoveObstacle(b);
    EXPECT_TRUE(registry.obstacles.empty()) << "removing what is not registered does nothing";
}

TEST_F(ObstacleManagerTest, SegmentShift_LowersOnlyRegisteredObjects) {
    InteractiveObstacle& first = Object("First", 0.0f);
    first.segmentNumber = 0;
    InteractiveObstacle& second = Object("Second", 0.0f);
    second.segmentNumber = 3;
    InteractiveObstacle& parked = Object("Parked", 0.0f);
    parked.segmentNumber = 3;
    // Inactive objects are not in the registry, so this one keeps segment 3 while the others go
    // down by one, even below zero.
    parked.gameObject().SetActive(false);
    registry.RepositionEverything(1);
    EXPECT_EQ(first.segmentNumber, -1);
    EXPECT_EQ(second.segmentNumber, 2);
    EXPECT_EQ(parked.segmentNumber, 3);
    EXPECT_EQ(first.sectionNumber, 0);
}

TEST_F(ObstacleManagerTest, Clear_OnAnEmptyRegistryDoesNothing) {
    registry.Clear();
    EXPECT_TRUE(registry.obstacles.empty());
}

TEST_F(ObstacleManagerTest, Clear_DestroysEveryObjectAndReturnsPooledOnesUnderThem) {
    game::RegisterTrafficComponents();
    auto& library = platform::TemplateLibrary::Instance();
    const platform::TemplateAsset& model =
        library.Find("test/obstacles/model") != nullptr
            ? *library.Find("test/obstacles/model")
            : library.Add("test/obstacles/model", {{"name", "Model"}});
    InteractiveObstacle& car = Object("Car", 0.0f);
    platform::GameObject& body = world.scene.pool().Spawn(model);
    // The tag marks the body for the pool. Clear must hand it back before destroying Car, or it
    // would be destroyed as a child of that object.
    body.SetTag("Poolable");
    body.transform().SetParent(&car.transform());
    // An object registered under another registered object leaves with it.
    InteractiveObstacle& nested = Object("Nested", 0.0f);
    nested.transform().SetParent(&car.transform());
    Object("Last", 9.0f);
    ASSERT_EQ(registry.obstacles.size(), 3u);

    // Destroying Car takes Nested with it, so the registry can lose more than one entry at a time
    // while Clear empties it. No Step follows, so the objects must be gone on return.
    registry.Clear();
    EXPECT_TRUE(registry.obstacles.empty());
    EXPECT_EQ(world.scene.Find("Car"), nullptr);
    EXPECT_EQ(world.scene.Find("Last"), nullptr);
    EXPECT_EQ(world.scene.pool().SpareCount(model), 1) << "the model went back to the pool";
}

}  // namespace
