/*
 * Tests InteractiveObstacle as a scene component: its values when new, its entry in the
 * ObstacleManager while enabled, its lane and its printed road position. The remaining tests drive
 * the per-frame hook, which runs only while GameState says a run is in progress; Counter overrides
 * the hook and counts the calls. The fixture puts a registry and a run state into the scene before
 * a test adds its obstacles.
 */
#include "traffic/interactive_obstacle.h"

#include <gtest/gtest.h>

#include "game_flow/game_state.h"
#include "platform/object_pool.h"
#include "platform/template_library.h"
#include "support/world.h"
#include "traffic/obstacle_manager.h"
#include "traffic/register_traffic_components.h"
#include "traffic/special_care_area.h"

namespace {

using game::DangerType;
using game::GameState;
using game::InteractiveObstacle;
using game::ObstacleManager;

// Counts its per-frame steps; one of them can end the run from inside its own step.
class Counter : public InteractiveObstacle {
public:
    int32_t updates = 0;
    bool endsRun = false;

    void StuffToDoOnUpdate() override {
        ++updates;
        // Comes after the count, so the object that ends the run still counts its own step.
        if (endsRun) {
            GameState::Instance->isPlaying = false;
        }
    }
};

class InteractiveObstacleTest : public ::testing::Test {
protected:
    InteractiveObstacleTest()
        : registry(world.scene.CreateObject("Registry").AddComponent<ObstacleManager>()),
          state(world.scene.CreateObject("GameState").AddComponent<GameState>()) {}

    // Must stay first: the constructor's initialisers create the other two members in this world's
    // scene.
    platform_test::World world;
    ObstacleManager& registry;
    GameState& state;
};

TEST_F(InteractiveObstacleTest, NewObject_StartsWithTheDocumentedValues) {
    const InteractiveObstacle fresh;
    EXPECT_EQ(fresh.dangerType, DangerType::CollisionWithCar);
    EXPECT_EQ(fresh.ObstacleLength, 1.0f);
    EXPECT_FALSE(fresh.passable);
    EXPECT_FALSE(fresh.ignoreWhileInside);
    EXPECT_TRUE(fresh.rideForward);
    EXPECT_EQ(fresh.pathNumber, 0);
    EXPECT_EQ(fresh.segmentNumber, 1);
    EXPECT_EQ(fresh.sectionNumber, 0);
    EXPECT_EQ(fresh.sectionCovered, 0.0f);
    EXPECT_EQ(fresh.speed, 0.0f);
    const game::SpecialCareArea zone;
    EXPECT_EQ(zone.SpeedLimit, 0.0f);
    EXPECT_EQ(zone.SlowDuration, 0.0f);
    EXPECT_EQ(zone.ScoreMultiplier, 100.0f);
    EXPECT_EQ(zone.segmentNumber, 1);
}

TEST_F(InteractiveObstacleTest, Enabling_RegistersAndSettlesTheObjectInItsLane) {
    game::RegisterTrafficComponents();
    auto& library = platform::TemplateLibrary::Instance();
    // The template gives lane 2 but a turningTimer of 0.5, so the 2.0 expected below can only come
    // from enabling, which sets the timer from pathNumber.
    const nlohmann::json description = {
        {"name", "LaneTwo"},
        {"components",
         {{{"type", "InteractiveObstacle"}, {"pathNumber", 2}, {"turningTimer", 0.5}}}}};
    // The library is shared by the whole process, so the asset is looked up before it is added, in
    // case the test runs again.
    const platform::TemplateAsset& asset =
        library.Find("test/obstacles/lane_two") != nullptr
            ? *library.Find("test/obstacles/lane_two")
            : library.Add("test/obstacles/lane_two", description);
    platform::GameObject& object = world.scene.pool().Spawn(asset);
    auto* obstacle = object.GetComponent<InteractiveObstacle>();
    EXPECT_EQ(obstacle->turningTimer, 2.0f);
    ASSERT_EQ(registry.obstacles.size(), 1u);
    // Leaves the object between two lanes when it goes back to the pool. The next Spawn must hand
    // out this same object, since the old pointer is read again.
    obstacle->turningTimer = 1.3f;
    world.scene.pool().Despawn(object);
    EXPECT_TRUE(registry.obstacles.empty());
    world.scene.pool().Spawn(asset);
    EXPECT_EQ(obstacle->turningTimer, 2.0f) << "taken from the pool again, it is back in its lane";
    EXPECT_EQ(registry.obstacles.size(), 1u);
}

TEST_F(InteractiveObstacleTest, SetPathNumber_JumpsToTheLane) {
    auto& obstacle = world.scene.CreateObject("Car").AddComponent<InteractiveObstacle>();
    obstacle.turningTimer = 0.4f;
    obstacle.SetPathNumber(3);
    EXPECT_EQ(obstacle.pathNumber, 3);
    EXPECT_EQ(obstacle.turningTimer, 3.0f);
    obstacle.SetRideForward(false);
    EXPECT_FALSE(obstacle.rideForward);
}

TEST_F(InteractiveObstacleTest, Coordinates_SpellsOutTheRoadPosition) {
    InteractiveObstacle obstacle;
    obstacle.pathNumber = 1;
    obstacle.segmentNumber = -2;
    obstacle.sectionNumber = 14;
    // The number is printed in short form: 0 without a decimal point, and 0.1 without the digits
    // of its float rounding.
    const struct {
        float covered;
        const char* text;
    } cases[] = {{2.5f, "(path: 1, segment: -2, section: 14, sectionCovered: 2.5)"},
                 {0.0f, "(path: 1, segment: -2, section: 14, sectionCovered: 0)"},
                 {0.1f, "(path: 1, segment: -2, section: 14, sectionCovered: 0.1)"},
                 {-3.75f, "(path: 1, segment: -2, section: 14, sectionCovered: -3.75)"}};
    for (const auto& c : cases) {
        obstacle.sectionCovered = c.covered;
        EXPECT_EQ(obstacle.Coordinates(), c.text);
    }
}

TEST_F(InteractiveObstacleTest, PerFrameStep_RunsOnlyWhileARunIsInProgress) {
    auto& counter = world.scene.CreateObject("Counter").AddComponent<Counter>();
    world.Step(3);
    EXPECT_EQ(counter.updates, 0) << "no run has started";
    state.isPlaying = true;
    world.Step(2);
    EXPECT_EQ(counter.updates, 2);
    state.isPlaying = false;
    world.Step(2);
    EXPECT_EQ(counter.updates, 2);
}

TEST_F(InteractiveObstacleTest, RunEndingMidFrame_StopsTheObjectsWhoseTurnComesLater) {
    // Objects step in the order they were created. Ender lowers isPlaying within its turn, and
    // since the flag is tested for each object instead of once a frame, Later is already held
    // back.
    auto& first = world.scene.CreateObject("First").AddComponent<Counter>();
    auto& ender = world.scene.CreateObject("Ender").AddComponent<Counter>();
    auto& later = world.scene.CreateObject("Later").AddComponent<Counter>();
    ender.endsRun = true;
    state.isPlaying = true;
    world.Step();
    EXPECT_EQ(first.updates, 1);
    EXPECT_EQ(ender.updates, 1);
    EXPECT_EQ(later.updates, 0);
}

TEST_F(InteractiveObstacleTest, WithoutARunState_ObjectsStandStill) {
    auto& counter = world.scene.CreateObject("Counter").AddComponent<Counter>();
    // Set before the state is destroyed, so the count of zero comes from the missing state and not
    // from a lowered flag. The state reference must not be used after that.
    state.isPlaying = true;
    world.scene.DestroyNow(state.gameObject());
    world.Step(2);
    EXPECT_EQ(counter.updates, 0);
}

}  // namespace
