/*
 * Drives SegmentManager through a scripted random source and checks the window of road segments it
 * keeps. Tests queue float and integer draws in the order the manager will ask for them, call it,
 * and finally check that the script was used up; a draw added, dropped or reordered in the manager
 * therefore fails here. Moving the player's car into segment 2 makes AdvanceWindow drop the oldest
 * segment, append a new one, lower the segment numbers and shift the world back to the car. Later
 * fixtures add traffic, bent lanes and spawn trees to cover car placement, road positions and the
 * warming of the object pool.
 */
#include "road/segment_manager.h"

#include <gtest/gtest.h>

#include "app/app_setup.h"
#include "platform/log.h"
#include "platform/object_pool.h"
#include "platform/template_library.h"
#include "platform/world_shift.h"
#include "presentation/camera_script.h"
#include "road/generic_segment.h"
#include "road/main_segment.h"
#include "road_fixtures.h"
#include "traffic/interactive_obstacle.h"

namespace {

using game::GenericSegment;
using game::InteractiveObstacle;
using game::MainSegment;
using game::NextSegment;
using game::Segment;
using game::SegmentManager;
using game::SegmentType;
using game::Theme;

// Supplies three straight templates, 20 long, whose names and themes tell them apart. The manager
// holds a pointer to start and not a copy, so a test may still change successors, exit or content
// after construction and the next placement sees it.
class SegmentManagerTest : public ::testing::Test {
protected:
    SegmentManagerTest() {
        start.theme = Theme::Forest;
        next.theme = Theme::Village;
        other.theme = Theme::Valley;
        manager.startingSegment = &start;
    }

    // Both checks are needed: the first catches a draw that does not fit the script, the second a
    // scripted draw that was never made.
    void ExpectScriptConsumed() {
        EXPECT_FALSE(road.world.random.Mismatch()) << road.world.random.MismatchReport();
        EXPECT_EQ(road.world.random.Remaining(), 0u);
    }
    // The player's car of the road at the start of lane 0 of that segment. Init and Clear
    // remove it.
    InteractiveObstacle& PlayerOn(int32_t segmentNumber) {
        InteractiveObstacle* car = nullptr;
        // An existing car is reused, so repeated calls move the same object. Once Init or Clear
        // has removed the player, the handle yields null and a new car is made.
        if (platform::GameObject* player = manager.playerInstance.Get()) {
            car = player->GetComponent<InteractiveObstacle>();
        } else {
            platform::GameObject& object = road.world.scene.CreateObject("Player");
            car = &object.AddComponent<InteractiveObstacle>();
            manager.playerInstance = object;
        }
        // The number must lie inside the present window: it is used unchecked as an index into
        // both segment lists just below.
        car->segmentNumber = segmentNumber;
        const auto index = static_cast<size_t>(segmentNumber);
        // Lane points are local to the template, so the point goes through the transform of the
        // scene object at the same index. For a segment standing at z = 60 the lane starts at
        // (1.75, 0, 50).
        car->transform().SetPosition(manager.segments()[index]->transform().TransformPoint(
            manager.mainSegments()[index]->GetPointOnSection(0, 0)));
        return *car;
    }
    // What happens when the player's car enters segment 2.
    void Recycle() {
        // Entering segment 2 is what triggers a step, so each call advances the window by exactly
        // one. If the manager draws for the new segment, those draws must be queued beforehand.
        PlayerOn(2);
        ASSERT_EQ(manager.AdvanceWindow(), 1);
    }
    std::vector<std::string> WindowNames() const {
        std::vector<std::string> names;
        for (const MainSegment* segment : manager.mainSegments()) {
            names.push_back(segment->name);
        }
        return names;
    }

    road_test::RoadWorld road;
    // Bound to the manager that road creates, so road has to stay declared above it: members are
    // initialised in order of declaration.
    SegmentManager& manager = *road.manager;
    MainSegment start = road_test::Straight("start", 20.0f);
    MainSegment next = road_test::Straight("next", 20.0f);
    MainSegment other = road_test::Straight("other", 20.0f);
};

TEST_F(SegmentManagerTest, CurrentTheme_IsCityForAnEmptyWindowAndOtherwiseTheOldestSegments) {
    // None of the fixture's templates is a City, so this answer cannot come from start, although
    // start is already set as the starting template.
    EXPECT_EQ(manager.GetCurrentTheme(), Theme::City);
    manager.CreateSegment();
    EXPECT_EQ(manager.GetCurrentTheme(), Theme::Forest);
}

TEST_F(SegmentManagerTest, GetSegment_AnswersNoneOutsideTheWindow) {
    manager.CreateSegment();
    manager.CreateSegment();
    EXPECT_EQ(manager.GetSegment(-1), nullptr);
    EXPECT_EQ(manager.GetSegment(0), &start);
    // Both entries are the same template, because the first placements repeat start. The last
    // valid index is 1, so 2 is the first one outside.
    EXPECT_EQ(manager.GetSegment(1), &start);
    EXPECT_EQ(manager.GetSegment(2), nullptr);
}

TEST_F(SegmentManagerTest, FirstThreeSegments_UseTheStartingTemplate_LaterOnesAreDrawnByWeight) {
    // With two equal weights, the queued 0.5 falls into the share of next, the first in the list.
    // The template next then leaves other as the sole choice for segment 5. The integer 0 after
    // each float means no traffic car.
    start.nextPossibleMainSegments = {NextSegment(&next, 1), NextSegment(&other, 1)};
    next.nextPossibleMainSegments = {NextSegment(&other, 1)};
    manager.StartingSegments = 5;
    // Segment 4: successor draw, then the traffic draw; segment 5 the same.
    road.world.random.QueueFloat(0.5f).QueueInt(0).QueueFloat(0.9f).QueueInt(0);
    manager.Init();
    EXPECT_EQ(WindowNames(),
              (std::vector<std::string>{"start", "start", "start", "next", "other"}));
    ExpectScriptConsumed();
}

TEST_F(SegmentManagerTest, WindowOfThreeOrLess_RecyclesOnlyTheStartingTemplate) {
    start.nextPossibleMainSegments = {NextSegment(&next, 1)};
    // Shows that the first-three rule goes by the present length of the window and not by how many
    // segments were ever placed. A window of 3 never gets past it, so next does not appear even
    // though it is start's one successor.
    manager.StartingSegments = 3;
    manager.Init();
    for (int32_t i = 0; i < 5; ++i) {
        Recycle();
        EXPECT_EQ(WindowNames(), (std::vector<std::string>{"start", "start", "start"}));
    }
    EXPECT_EQ(road.world.random.drawCount(), 0u) << "no successor or traffic draw is made";
}

TEST_F(SegmentManagerTest, Recycling_KeepsTheWindowLengthAndLowersRegisteredSegmentNumbers) {
    // The sole successor is start itself, so the road looks the same whatever is drawn. The test
    // scripts no draws and does not check the script.
    start.nextPossibleMainSegments = {NextSegment(&start, 1)};
    manager.StartingSegments = 5;
    manager.Init();
    auto& car = road.world.scene.CreateObject("Car").AddComponent<InteractiveObstacle>();
    car.segmentNumber = 2;
    for (int32_t i = 0; i < 10; ++i) {
        Recycle();
        EXPECT_EQ(manager.segments().size(), 5u);
        EXPECT_EQ(manager.mainSegments().size(), 5u);
    }
    // Ten steps take the number from 2 to -8. It is neither clamped at 0 nor left alone once the
    // car's segment is gone.
    EXPECT_EQ(car.segmentNumber, -8);
    for (const auto& segment : manager.segments()) {
        EXPECT_TRUE(segment) << "every segment of the window exists";
    }
}

// Records every shift of the world it is told about.
class ShiftLog : public platform::Component, public platform::WorldShiftListener {
public:
    std::vector<glm::vec3> shifts;
    void OnWorldShift(const glm::vec3& delta) override { shifts.push_back(delta); }

protected:
    // The log is told of shifts while it is enabled. It registers itself by reference, so it must
    // come off the list before it goes away.
    void OnEnabled() override { platform::WorldShift::Register(*this); }
    void OnDisabled() override { platform::WorldShift::Unregister(*this); }
};

TEST_F(SegmentManagerTest, AdvanceWindow_StepsOnlyOnceTheCarHasReachedSegmentTwo) {
    start.nextPossibleMainSegments = {NextSegment(&next, 1)};
    next.nextPossibleMainSegments = {NextSegment(&other, 1)};
    other.nextPossibleMainSegments = {NextSegment(&next, 1)};
    manager.StartingSegments = 5;
    // Init places five segments, of which the fourth and fifth each take a successor float and a
    // traffic integer. That makes start, start, start, next, other.
    road.world.random.QueueFloat(0.0f).QueueInt(0).QueueFloat(0.0f).QueueInt(0);
    manager.Init();
    ShiftLog& log = road.world.scene.CreateObject("Log").AddComponent<ShiftLog>();
    auto& parked = road.world.scene.CreateObject("Parked").AddComponent<InteractiveObstacle>();
    parked.segmentNumber = 4;

    // No player template is set, so Init has made no player and the step must answer 0 instead of
    // reading a missing car.
    EXPECT_EQ(manager.AdvanceWindow(), 0) << "no player's car yet";
    InteractiveObstacle& car = PlayerOn(1);
    // A segment is 20 long, so the car stands half a unit before its end. Segment 1 is still its
    // segment, and the window must not move early.
    car.transform().Translate({0, 0, 19.5f});  // the far end of segment 1
    EXPECT_EQ(manager.AdvanceWindow(), 0);
    EXPECT_EQ(WindowNames(),
              (std::vector<std::string>{"start", "start", "start", "next", "other"}));
    EXPECT_TRUE(log.shifts.empty());

    PlayerOn(2);
    car.transform().Translate({0, 0, 0.5f});
    // Positions are copied before the step, because the step shifts the world. Segment 2 stands at
    // z = 60 and its lane starts at z = 50, so the car is at (1.75, 0, 50.5).
    const glm::vec3 carAt = car.transform().position();
    platform::Ref<platform::GameObject> third = manager.segments()[2];
    const glm::vec3 thirdAt = third->transform().position();
    road.world.random.QueueFloat(0.0f).QueueInt(0);

    EXPECT_EQ(manager.AdvanceWindow(), 1);
    EXPECT_EQ(WindowNames(), (std::vector<std::string>{"start", "start", "next", "other", "next"}));
    // The surviving segments keep their scene objects; only their index drops by one.
    EXPECT_EQ(manager.segments()[1], third);
    EXPECT_EQ(car.segmentNumber, 1);
    EXPECT_EQ(parked.segmentNumber, 3);
    // The shift is minus the car's position, so the car lands on the origin exactly and is
    // compared without a tolerance.
    EXPECT_EQ(car.transform().position(), glm::vec3(0));
    // The segment moves by the same shift as the car, here from (0, 0, 60) to (-1.75, 0, 9.5), so
    // their relative position stays as it was.
    EXPECT_LT(glm::distance(third->transform().position(), thirdAt - carAt), 1e-5f);
    ASSERT_EQ(log.shifts.size(), 1u);
    EXPECT_EQ(log.shifts[0], -carAt);
    ExpectScriptConsumed();
}

TEST_F(SegmentManagerTest, AdvanceWindow_CatchesUpWithACarTwoSegmentsAheadOneStepPerCall) {
    start.nextPossibleMainSegments = {NextSegment(&next, 1)};
    next.nextPossibleMainSegments = {NextSegment(&other, 1)};
    other.nextPossibleMainSegments = {NextSegment(&next, 1)};
    manager.StartingSegments = 5;
    road.world.random.QueueFloat(0.0f).QueueInt(0).QueueFloat(0.0f).QueueInt(0);
    manager.Init();
    ShiftLog& log = road.world.scene.CreateObject("Log").AddComponent<ShiftLog>();
    auto& parked = road.world.scene.CreateObject("Parked").AddComponent<InteractiveObstacle>();
    parked.segmentNumber = 4;
    // The car is two segments past the point where a step would leave it. Only one step is made
    // per call, so two calls are needed to bring its number from 3 to 1.
    InteractiveObstacle& car = PlayerOn(3);
    const glm::vec3 carAt = car.transform().position();
    platform::Ref<platform::GameObject> fourth = manager.segments()[3];
    const glm::vec3 fourthAt = fourth->transform().position();
    // One pair of draws for each of the two segments that will be appended.
    road.world.random.QueueFloat(0.0f).QueueInt(0).QueueFloat(0.0f).QueueInt(0);

    EXPECT_EQ(manager.AdvanceWindow(), 1);
    EXPECT_EQ(car.segmentNumber, 2);
    EXPECT_EQ(car.transform().position(), glm::vec3(0));
    ASSERT_EQ(log.shifts.size(), 1u);
    // The first call already shifts by the car's full position, although its number has only
    // dropped to 2.
    EXPECT_EQ(log.shifts[0], -carAt);

    EXPECT_EQ(manager.AdvanceWindow(), 1) << "the next frame catches up";
    EXPECT_EQ(WindowNames(), (std::vector<std::string>{"start", "next", "other", "next", "other"}));
    EXPECT_EQ(manager.segments().size(), 5u);
    EXPECT_EQ(manager.segments()[1], fourth) << "the car's segment is number 1 again";
    EXPECT_EQ(car.segmentNumber, 1);
    EXPECT_EQ(parked.segmentNumber, 2);
    EXPECT_EQ(car.transform().position(), glm::vec3(0));
    EXPECT_LT(glm::distance(fourth->transform().position(), fourthAt - carAt), 1e-5f);
    ASSERT_EQ(log.shifts.size(), 2u);
    // Listeners hear of a step even when the shift is zero. Negating a zero gives -0, which
    // compares equal to 0.
    EXPECT_EQ(log.shifts[1], glm::vec3(0)) << "the car stood at the origin already";
    EXPECT_EQ(manager.AdvanceWindow(), 0);
    ExpectScriptConsumed();
}

TEST_F(SegmentManagerTest, AdvanceWindow_LowersACarTheRegistryDoesNotHold) {
    manager.StartingSegments = 4;
    manager.Init();
    InteractiveObstacle& car = PlayerOn(2);
    // The manager has to lower the player's number itself when the registry does not hold the car.
    // A registered car must still be lowered once and not twice, which the tests above check by
    // going from 2 to 1.
    car.SetEnabled(false);  // off the registry, as a preview's stand-in may be
    EXPECT_EQ(manager.AdvanceWindow(), 1);
    EXPECT_EQ(car.segmentNumber, 1);
}

TEST_F(SegmentManagerTest, Placement_JoinsTheLanesOfConsecutiveSegments) {
    manager.CreateSegment();
    manager.CreateSegment();
    // The first road's first segment stands at minus twice its entrance.
    EXPECT_EQ(manager.segments()[0]->transform().position(), glm::vec3(0, 0, 20));
    EXPECT_EQ(manager.segments()[1]->transform().position(), glm::vec3(0, 0, 40));
    for (int32_t lane = 0; lane < 2; ++lane) {
        const auto& path = start.Path[static_cast<size_t>(lane)];
        // The last lane point of segment 0 is at z = 10 + 20 = 30, and the first point of segment
        // 1 at -10 + 40 = 30, so a car passes from one to the other without a jump.
        const glm::vec3 end =
            manager.segments()[0]->transform().TransformPoint(path.Point(path.PointCount() - 1));
        const glm::vec3 begin = manager.segments()[1]->transform().TransformPoint(path.Point(0));
        EXPECT_LT(glm::distance(end, begin), 1e-5f) << "lane " << lane;
    }
}

TEST_F(SegmentManagerTest, Placement_TurnsEachSegmentOutrightToThePreviousExitAngle) {
    // Segment 0 ends at (0, 0, 30). Segment 1 is turned by 90 degrees, so its entrance lies 10 to
    // the left of its centre, which puts the centre at (10, 0, 30). Segment 1 ends at (20, 0, 30),
    // which puts segment 2 at (30, 0, 30). Its heading stays 90 and does not become 180, as the
    // exit angle is set and not added.
    start.Exit.angle = {0, 90, 0};
    for (int32_t i = 0; i < 3; ++i) {
        manager.CreateSegment();
    }
    const struct {
        glm::vec3 position;
        float heading;
    } expected[] = {{{0, 0, 20}, 0.0f}, {{10, 0, 30}, 90.0f}, {{30, 0, 30}, 90.0f}};
    for (size_t i = 0; i < 3; ++i) {
        const platform::Transform& t = manager.segments()[i]->transform();
        EXPECT_NEAR(glm::distance(t.position(), expected[i].position), 0.0f, 1e-4f)
            << "segment " << i;
        EXPECT_NEAR(t.eulerAngles().y, expected[i].heading, 1e-3f) << "segment " << i;
    }
}

TEST_F(SegmentManagerTest, Clear_KeepsTheLastTemplate_SoOnlyInitStartsAFreshRoadUnturned) {
    start.Exit.angle = {0, 90, 0};
    manager.CreateSegment();
    manager.Clear();
    EXPECT_TRUE(manager.segments().empty());
    EXPECT_TRUE(manager.mainSegments().empty());
    // The template pointer outlives the road while the handle to the scene object does not. The
    // next placement therefore still has an exit angle to follow but no segment to join.
    EXPECT_EQ(manager.lastSegment, &start);
    EXPECT_FALSE(manager.lastSegmentObject) << "the destroyed segment counts as absent";

    manager.CreateSegment();
    // The kept exit angle turns the new segment. Its position is the sum of one entrance offset
    // left unturned, (0, 0, 10), and one turned by 90 degrees, (10, 0, 0).
    EXPECT_NEAR(manager.segments()[0]->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(manager.segments()[0]->transform().position(), glm::vec3(10, 0, 10)),
                0.0f, 1e-4f);

    manager.StartingSegments = 1;
    // Init forgets the last template, so the same start template now stands unturned at minus
    // twice its entrance, (0, 0, 20).
    manager.Init();
    EXPECT_EQ(manager.segments()[0]->transform().eulerAngles().y, 0.0f);
    EXPECT_EQ(manager.segments()[0]->transform().position(), glm::vec3(0, 0, 20));
}

TEST_F(SegmentManagerTest, Clear_RemovesThePlayerTheRoadAndEveryRegisteredObject) {
    manager.playerPrefab = &road_test::EmptyTemplate("test/manager/player");
    manager.StartingSegments = 2;
    manager.Init();
    platform::Ref<platform::GameObject> player = manager.playerInstance;
    ASSERT_TRUE(player);
    // The template's own name is "player" in lower case, taken from the end of its id, so the
    // manager must have named the instance.
    EXPECT_EQ(player->name(), "Player");
    // Belongs to no segment, and is reachable for Clear solely through the obstacle registry.
    road.world.scene.CreateObject("Stray").AddComponent<InteractiveObstacle>();
    platform::Ref<platform::GameObject> first = manager.segments()[0];

    manager.Clear();
    // The player is destroyed, so its handle turns empty. The segment's handle stays valid because
    // that object is merely inactive in the pool.
    EXPECT_FALSE(player);
    EXPECT_FALSE(first->activeInHierarchy()) << "back in the pool";
    EXPECT_TRUE(game::ObstacleManager::Instance->obstacles.empty());
    EXPECT_EQ(road.world.scene.Find("Stray"), nullptr);
}

TEST_F(SegmentManagerTest, Init_RestartsTheModifiersAndReplacesThePlayer) {
    manager.playerPrefab = &road_test::EmptyTemplate("test/manager/player");
    manager.StartingSegments = 1;
    // Stands for a road that has worn the modifiers down. Init must put each one back to 1,
    // whatever its type.
    manager.segmentTypeModifiers.fill(0.2f);
    manager.Init();
    platform::Ref<platform::GameObject> firstPlayer = manager.playerInstance;
    for (size_t type = 0; type < manager.segmentTypeModifiers.size(); ++type) {
        EXPECT_FLOAT_EQ(manager.segmentTypeModifiers[type], 1.0f) << "type " << type;
    }
    manager.Init();
    // A second Init without a Clear in between must not leave two players: the old one is gone and
    // a new one has taken its place.
    EXPECT_FALSE(firstPlayer);
    EXPECT_TRUE(manager.playerInstance);
}

// Each call adds a tenth of the distance to 1. From 0.5 that gives 0.5 + 0.05 = 0.55, then 0.55 +
// 0.045 = 0.595; from -1 it gives -1 + 0.2 = -0.8. A modifier already at 1 stays there.
TEST_F(SegmentManagerTest, RestoreModifiers_RecoversATenthOfTheGapAtEachPlacement) {
    manager.segmentTypeModifiers.fill(1.0f);
    manager.segmentTypeModifiers[static_cast<size_t>(SegmentType::left)] = 0.5f;
    manager.segmentTypeModifiers[static_cast<size_t>(SegmentType::right)] = -1.0f;
    const float expectedLeft[] = {0.55f, 0.595f, 0.6355f};
    const float expectedRight[] = {-0.8f, -0.62f, -0.458f};
    for (size_t i = 0; i < 3; ++i) {
        manager.RestoreModifiers(0.1f);
        EXPECT_NEAR(manager.segmentTypeModifiers[static_cast<size_t>(SegmentType::left)],
                    expectedLeft[i], 1e-6f);
        EXPECT_NEAR(manager.segmentTypeModifiers[static_cast<size_t>(SegmentType::right)],
                    expectedRight[i], 1e-6f);
        EXPECT_FLOAT_EQ(manager.segmentTypeModifiers[static_cast<size_t>(SegmentType::none)], 1.0f);
    }
}

TEST_F(SegmentManagerTest, Placement_LowersThePlacedTypeThenRestoresEveryType) {
    start.chanceReduction = 0.3f;
    manager.segmentTypeModifiers[static_cast<size_t>(SegmentType::rails)] = 0.5f;
    manager.CreateSegment();
    // The order shows in the number: 1 - 0.3 = 0.7 first, then a tenth of the gap back, 0.73.
    // Restoring before lowering would leave 0.7. The type rails was not placed and just recovers
    // from 0.5 to 0.55.
    EXPECT_NEAR(manager.segmentTypeModifiers[static_cast<size_t>(SegmentType::straight)], 0.73f,
                1e-6f);
    EXPECT_NEAR(manager.segmentTypeModifiers[static_cast<size_t>(SegmentType::rails)], 0.55f,
                1e-6f);
    start.chanceReduction = 2.0f;
    manager.CreateSegment();
    // Worked on from 0.73: minus 2 gives -1.27, and a tenth of the gap of 2.27 brings it to
    // -1.043.
    EXPECT_NEAR(manager.segmentTypeModifiers[static_cast<size_t>(SegmentType::straight)], -1.043f,
                1e-5f)
        << "modifiers are not clamped";
}

class SuccessorFallbackTest : public SegmentManagerTest {
protected:
    // The first three placements make no draws, so after this call the next CreateSegment is the
    // first to choose among the successors.
    void PlaceThree() {
        for (int32_t i = 0; i < 3; ++i) {
            manager.CreateSegment();
        }
    }
};

TEST_F(SuccessorFallbackTest, DrawAtTheSum_TakesTheLastWeightedSuccessor) {
    start.nextPossibleMainSegments = {NextSegment(&next, 2), NextSegment(&other, 2),
                                      NextSegment(&next, 0)};
    PlaceThree();
    // The weights add up to 4, and the draw sits exactly on that sum, so no running total lies
    // above it. The choice must then be other, the last entry with a weight, and not the entry of
    // weight 0 that ends the list.
    road.world.random.QueueFloat(4.0f).QueueInt(0);
    manager.CreateSegment();
    EXPECT_EQ(manager.mainSegments().back(), &other);
    ExpectScriptConsumed();
}

TEST_F(SuccessorFallbackTest, NoWeightedSuccessor_StartsOverWithTheStartingTemplate) {
    start.nextPossibleMainSegments = {NextSegment(&next, 0)};
    PlaceThree();
    // Both draws are still made when there is nothing to choose from, so a road with such a
    // template uses up as many random numbers as any other.
    road.world.random.QueueFloat(0.0f).QueueInt(0);
    manager.CreateSegment();
    EXPECT_EQ(manager.mainSegments().back(), &start);

    // An empty list has to act like a list of zero weights: the same draws and the same fallback.
    start.nextPossibleMainSegments.clear();
    road.world.random.QueueFloat(0.0f).QueueInt(0);
    manager.CreateSegment();
    EXPECT_EQ(manager.mainSegments().back(), &start);
    ExpectScriptConsumed();
}

TEST_F(SuccessorFallbackTest, ModifiersWornDownToNothing_StillFollowTheCatalogue) {
    next.segmentType = SegmentType::left;
    start.nextPossibleMainSegments = {NextSegment(&next, 3)};
    PlaceThree();
    // The weight of 3 times a modifier of -0.5 gives a sum of -1.5, which is also the draw queued
    // below. A positive weight in the catalogue must still win over the fallback to the starting
    // template.
    manager.segmentTypeModifiers[static_cast<size_t>(SegmentType::left)] = -0.5f;
    road.world.random.QueueFloat(-1.5f).QueueInt(0);
    manager.CreateSegment();
    EXPECT_EQ(manager.mainSegments().back(), &next);
    ExpectScriptConsumed();
}

class TrafficTest : public SegmentManagerTest {
protected:
    TrafficTest() {
        // Making start its own successor keeps the template constant, so the tests can look at the
        // traffic draws alone. The three segments placed here use up the part of the road that
        // gets no cars.
        start.nextPossibleMainSegments = {NextSegment(&start, 1)};
        manager.carPrefab = &road_test::Template(
            "test/manager/car",
            {{"name", "Car"},
             {"components", {{{"type", "InteractiveObstacle"}, {"pathNumber", 0}}}}});
        for (int32_t i = 0; i < 3; ++i) {
            manager.CreateSegment();
        }
    }
    // Searches the scene and not the segments, since traffic cars are root objects.
    std::vector<InteractiveObstacle*> Cars() {
        std::vector<InteractiveObstacle*> cars;
        road.world.scene.FindComponents(cars);
        return cars;
    }
};

TEST_F(TrafficTest, NoCarOnTheFirstThreeSegments_ThenOneOnAHalfDraw) {
    EXPECT_TRUE(Cars().empty());
    EXPECT_EQ(road.world.random.drawCount(), 0u);
    // The first draw picks the successor, the second decides on a car: 0 leaves the fourth segment
    // empty.
    road.world.random.QueueFloat(0.0f).QueueInt(0);
    manager.CreateSegment();
    EXPECT_TRUE(Cars().empty());
    ExpectScriptConsumed();
}

TEST_F(TrafficTest, CarOnTheNewSegment_RidesEitherWay) {
    const struct {
        int32_t direction;
        int32_t pathNumber;
        bool rideForward;
        const char* suffix;
    } cases[] = {{0, 1, false, " Backward"}, {1, 0, true, " Forward"}};
    for (const auto& c : cases) {
        // The script for a segment with a car has four draws: the successor, 1 for a car, another
        // float, and the direction. Direction 0 means lane 1 backward and direction 1 means lane 0
        // forward.
        road.world.random.QueueFloat(0.0f).QueueInt(1).QueueFloat(0.8f).QueueInt(c.direction);
        manager.CreateSegment();
        InteractiveObstacle* car = Cars().back();
        // The window grows from 3 to 4 and then 5 segments, as nothing is recycled here, so the
        // cars get numbers 3 and 4: the index of the newest segment.
        EXPECT_EQ(car->segmentNumber, static_cast<int32_t>(manager.segments().size()) - 1);
        // The template says lane 0, so the backward car on lane 1 shows that the manager overrides
        // the authored lane.
        EXPECT_EQ(car->pathNumber, c.pathNumber);
        EXPECT_FLOAT_EQ(car->turningTimer, static_cast<float>(c.pathNumber));
        EXPECT_EQ(car->rideForward, c.rideForward);
        EXPECT_EQ(car->gameObject().name(), std::string("Car") + c.suffix);
        EXPECT_EQ(car->gameObject().transform().parent(), nullptr) << "cars are root objects";
    }
    ExpectScriptConsumed();
}

TEST_F(SegmentManagerTest, DespawnSegment_ReturnsTheSegmentAndItsContentAtOnce) {
    const platform::TemplateAsset& tree = road_test::EmptyTemplate("test/manager/tree");
    GenericSegment leaf;
    leaf.possibleSegments = {Segment(&tree)};
    GenericSegment content;
    content.possibleSegments.clear();  // an empty node: a spawn point
    content.Subsegments = {game::Subsegment({0, 0, 1}, &leaf)};
    start.segment = &content;
    // One pair for each of the two segments: a float for the child's chance to spawn and an
    // integer for its template. Neither segment draws a successor or traffic.
    road.world.random.QueueFloat(0.5f).QueueInt(0).QueueFloat(0.5f).QueueInt(0);
    manager.CreateSegment();
    manager.CreateSegment();
    platform::Ref<platform::GameObject> first = manager.segments()[0];
    platform::Ref<platform::GameObject> spawnPoint = &first->transform().GetChild(1).gameObject();
    // Confirms that child 1 really is the spawn point before the checks below rely on it.
    ASSERT_EQ(spawnPoint->name(), "Spawn point");
    manager.DespawnSegment(0);
    // The entry is emptied but kept, so the indices of the segments behind it do not move until
    // the caller removes it.
    EXPECT_FALSE(manager.segments()[0]) << "the entry counts as gone";
    EXPECT_EQ(manager.segments().size(), 2u) << "the caller removes the entries";
    EXPECT_FALSE(first->activeInHierarchy());
    // The children go back to the pool on their own, so a root taken again later does not bring
    // old content along.
    EXPECT_EQ(first->transform().childCount(), 0);
    EXPECT_TRUE(spawnPoint) << "spawn points are the pool's too";
    EXPECT_FALSE(spawnPoint->activeSelf());
    EXPECT_EQ(road.world.scene.pool().SpareCount(GenericSegment::SpawnPointTemplate()), 1);
    EXPECT_EQ(road.world.scene.pool().SpareCount(tree), 1);
    EXPECT_EQ(road.world.scene.pool().SpareCount(
                  *platform::TemplateLibrary::Instance().Find(MainSegment::kRootTemplate)),
              1);
    // Neither an entry that is already gone nor an index outside the window of two may do harm.
    manager.DespawnSegment(0);
    manager.DespawnSegment(7);
    ExpectScriptConsumed();
}

TEST_F(SegmentManagerTest, NewSegment_ReusesAReturnedRootUnderItsOwnName) {
    manager.CreateSegment();
    platform::Ref<platform::GameObject> root = manager.segments()[0];
    // Puts the root into the pool before the window is cleared, so Clear also has to cope with an
    // entry that is already gone.
    manager.DespawnSegment(0);
    manager.Clear();
    next.name = "a template with a longer name than before";
    manager.startingSegment = &next;
    manager.CreateSegment();
    // Comparing handles proves that the pool returned the same object. The checks after it cover
    // what must be renewed on reuse: name, active state and parent.
    EXPECT_EQ(manager.segments()[0], root);
    EXPECT_EQ(root->name(), next.name);
    EXPECT_TRUE(root->activeInHierarchy());
    EXPECT_EQ(root->transform().parent(), nullptr);
    EXPECT_FALSE(manager.lastSegmentObject == platform::Ref<platform::GameObject>())
        << "the new segment is the last one";
}

TEST_F(SegmentManagerTest, RepositionEverything_MovesTheSegmentsAndTheCameraOnly) {
    manager.CreateSegment();
    platform::GameObject& camera = road.world.scene.CreateObject("Camera");
    camera.transform().SetPosition({0, 5, -8});
    camera.AddComponent<game::CameraScript>();
    platform::GameObject& bystander = road.world.scene.CreateObject("Bystander");
    manager.RepositionEverything({1, 0, -20});
    // The first segment stands at (0, 0, 20), and adding the offset gives (1, 0, 0). The camera
    // moves by the same amount, while the bystander has nothing that links it to the road.
    EXPECT_EQ(manager.segments()[0]->transform().position(), glm::vec3(1, 0, 0));
    EXPECT_EQ(camera.transform().position(), glm::vec3(1, 5, -28));
    EXPECT_EQ(bystander.transform().position(), glm::vec3(0));
}

// The result is the projection of the target on the direction from point1 to point2, so sideways
// distance does not count and values are not limited to the segment: -2 lies before point1, 14
// beyond point2. From (1, 0, 1) to (4, 0, 5) the length is 5, which is also the answer for a
// target on point2.
TEST(SegmentManagerGeometryTest, DistanceFromLineToTarget_IsTheSignedFootPointAlongTheLine) {
    const struct {
        glm::vec3 point1, point2, target;
        float expected;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 10}, {1, 0, 3}, 3.0f},
        {{0, 0, 0}, {0, 0, 10}, {0, 0, -2}, -2.0f},
        {{0, 0, 0}, {0, 0, 10}, {5, 0, 0}, 0.0f},
        {{0, 0, 0}, {0, 0, 10}, {0, 0, 14}, 14.0f},
        {{1, 0, 1}, {4, 0, 5}, {4, 0, 5}, 5.0f},
        {{2, 0, 2}, {2, 0, 2}, {5, 0, 6}, 5.0f},  // no line: the distance to the target
        {{2, 0, 2}, {9, 0, 2}, {2, 0, 2}, 0.0f},  // target on point1
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(SegmentManager::GetDistanceFromLineToTarget(c.point1, c.point2, c.target),
                    c.expected, 1e-4f);
    }
}

class RoadPositionTest : public SegmentManagerTest {
protected:
    // A segment whose lane 0 runs along `points`, placed with its scene object at `origin`.
    platform::GameObject& PlaceBent(std::vector<glm::vec3> points, const glm::vec3& origin) {
        // Replaces the lanes from scratch: lane 0 gets the caller's points, and lane 1 is a
        // straight line at x = -10 for objects that must not be measured against lane 0.
        bent.Path.clear();
        bent.Path.emplace_back(std::move(points));
        bent.Path.emplace_back(std::vector<glm::vec3>{{-10, 0, 0}, {-10, 0, 100}});
        manager.CreateSegment();
        // Switched after one placement, so segment 0 is start and segment 1 is bent. Within the
        // first three placements the starting template is used directly, and no draw is needed.
        manager.startingSegment = &bent;
        manager.CreateSegment();
        platform::GameObject& object = *manager.segments()[1].Get();
        // Overrides the position from the placement rule, so a test can convert between world and
        // lane points by adding origin.
        object.transform().SetPosition(origin);
        return object;
    }
    InteractiveObstacle& ObjectAt(platform::GameObject& segment, const glm::vec3& world,
                                  int32_t path = 0) {
        platform::GameObject& object =
            road.world.scene.CreateObject("Object", &segment.transform());
        object.transform().SetPosition(world);
        auto& obstacle = object.AddComponent<InteractiveObstacle>();
        obstacle.pathNumber = path;
        // A number none of the tests places a segment at, so a value of 9 afterwards means the
        // object was left untouched.
        obstacle.segmentNumber = 9;
        return obstacle;
    }
    MainSegment bent;
};

TEST_F(RoadPositionTest, RoadPosition_IsTheLowerOfTheTwoNearestPointsAndTheDistanceAlongThem) {
    platform::GameObject& segment = PlaceBent(
        {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}, {0, 0, 40}, {0, 0, 50}}, {100, 0, 0});
    InteractiveObstacle& nearerThree = ObjectAt(segment, {100.5f, 0, 34});
    InteractiveObstacle& nearerFour = ObjectAt(segment, {100.5f, 0, 36});
    InteractiveObstacle& otherLane = ObjectAt(segment, {90, 0, 70}, 1);
    manager.ApplySegmentParameters(segment, 1);
    // The object at z = 34 is nearest to points 3 and 4, so its section is 3 with 34 - 30 = 4
    // covered. At z = 36 point 4 is the nearer one, but the lower of the two still counts, giving
    // section 3 and 6 covered. The x offsets of 100 and 0.5 do not show up in the result.
    const struct {
        const InteractiveObstacle* object;
        int32_t section;
        float covered;
    } cases[] = {{&nearerThree, 3, 4.0f}, {&nearerFour, 3, 6.0f}, {&otherLane, 0, 70.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.object->segmentNumber, 1);
        EXPECT_EQ(c.object->sectionNumber, c.section);
        EXPECT_NEAR(c.object->sectionCovered, c.covered, 1e-4f);
    }
    EXPECT_EQ(otherLane.pathNumber, 1) << "the lane stays as authored";
}

TEST_F(RoadPositionTest, BesideASharpBend_TheNearestPointsNeedNotBeNeighbours) {
    platform::GameObject& segment = PlaceBent(
        {{0, 0, -10}, {0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {10, 0, 20}, {10, 0, 10}, {10, 0, 0}},
        {0, 0, 0});
    InteractiveObstacle& object = ObjectAt(segment, {4, 0, 11});
    manager.ApplySegmentParameters(segment, 1);
    // The object at (4, 0, 11) is about 4.1 from point 2 and 6.1 from point 5, across the bend,
    // while the neighbouring point 3 is about 9.8 away. Points 2 and 5 are thus the pair, the
    // lower gives the section, and 4 is the distance along x between them.
    EXPECT_EQ(object.sectionNumber, 2);
    EXPECT_NEAR(object.sectionCovered, 4.0f, 1e-4f) << "measured along the line from point 2 to 5";
}

TEST_F(RoadPositionTest, InactiveObjects_KeepTheirRoadPosition) {
    platform::GameObject& segment = PlaceBent({{0, 0, 0}, {0, 0, 10}}, {0, 0, 0});
    InteractiveObstacle& hidden = ObjectAt(segment, {0, 0, 5});
    // Two ways of being inactive are covered: here the whole object is off, below just its
    // component. Both must keep the 9 set by ObjectAt.
    hidden.gameObject().SetActive(false);
    InteractiveObstacle& switchedOff = ObjectAt(segment, {0, 0, 5});
    switchedOff.SetEnabled(false);
    manager.ApplySegmentParameters(segment, 1);
    EXPECT_EQ(hidden.segmentNumber, 9);
    EXPECT_EQ(switchedOff.segmentNumber, 9);
}

TEST(SegmentManagerUtilityTest, ChildrenWithTag_AreFoundDepthFirstAndLogged) {
    platform_test::World world;
    platform::GameObject& root = world.scene.CreateObject("Root");
    // The root carries the tag itself and must still not be in the result, which covers just its
    // descendants.
    root.SetTag("Poolable");
    auto make = [&](const char* name, platform::GameObject& parent,
                    const char* tag) -> platform::GameObject& {
        platform::GameObject& object = world.scene.CreateObject(name, &parent.transform());
        object.SetTag(tag);
        return object;
    };
    platform::GameObject& a = make("A", root, "Poolable");
    // An untagged object between two tagged ones: the search has to go on below it to find C.
    platform::GameObject& b = make("B", a, "Untagged");
    make("C", b, "Poolable");
    make("D", root, "Poolable");
    // Started after the objects exist, so the three entries counted below come from the search,
    // one for each match and in the same order.
    platform::LogCapture log;
    std::vector<platform::Ref<platform::GameObject>> found;
    SegmentManager::GetChildrenWithTag(found, root, "Poolable");
    std::vector<std::string> names;
    for (const auto& object : found) {
        names.push_back(object->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "D"}));
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[1].message, "C");
}

}  // namespace

namespace {

// A spawn tree of every shape the warm count must cover: an AND node whose children all
// spawn, an OR node of which one does, a node without template objects, a template object
// in two branches, and a weight of 0 that a draw can never pick.
class WarmPoolTest : public SegmentManagerTest {
protected:
    // One segment of content needs at most 1 ground, 3 trees (two direct children and one through
    // the OR node), 2 houses and 1 spawn point for the OR node, which has no template of its own.
    // The tests multiply these by the window length.
    WarmPoolTest() {
        house.possibleSegments = {Segment(&houseTemplate), Segment(&unusedTemplate, 0)};
        tree.possibleSegments = {Segment(&treeTemplate)};
        pickOne.possibleSegments.clear();
        pickOne.subsegmentMode = game::SubsegmentMode::OR;
        pickOne.Subsegments = {game::Subsegment({0, 0, 1}, &tree),
                               game::Subsegment({0, 0, 2}, &house)};
        content.possibleSegments = {Segment(&groundTemplate)};
        content.Subsegments = {
            game::Subsegment({1, 0, 0}, &tree), game::Subsegment({2, 0, 0}, &tree),
            game::Subsegment({3, 0, 0}, &pickOne), game::Subsegment({4, 0, 0}, &house)};
        start.segment = &content;
        // Not reachable from start at first: warmed only once a road may start there.
        far.segment = &tree;
        far.nextPossibleMainSegments = {NextSegment(&far, 1)};
        start.nextPossibleMainSegments = {NextSegment(&start, 1)};
    }

    // Counts the objects waiting in the pool, not those in use on the road.
    int32_t Spares(const platform::TemplateAsset& asset) {
        return road.world.scene.pool().SpareCount(asset);
    }

    const platform::TemplateAsset& groundTemplate = road_test::EmptyTemplate("test/warm/ground");
    const platform::TemplateAsset& treeTemplate = road_test::EmptyTemplate("test/warm/tree");
    const platform::TemplateAsset& houseTemplate = road_test::EmptyTemplate("test/warm/house");
    const platform::TemplateAsset& unusedTemplate = road_test::EmptyTemplate("test/warm/unused");
    GenericSegment tree;
    GenericSegment house;
    GenericSegment pickOne;
    GenericSegment content;
    MainSegment far = road_test::Straight("far", 20.0f);
};

TEST_F(WarmPoolTest, CoversAFullWindowOfTheMostDemandingSegment_WithoutADraw) {
    manager.StartingSegments = 4;
    manager.WarmPool();
    // The counts are a worst case and not one possible road: tree and house are both counted for
    // the OR node, although a single segment spawns just one of them.
    EXPECT_EQ(Spares(groundTemplate), 4);
    EXPECT_EQ(Spares(treeTemplate), 4 * 3) << "two AND children and one OR branch";
    EXPECT_EQ(Spares(houseTemplate), 4 * 2) << "an AND child and the other OR branch";
    EXPECT_EQ(Spares(unusedTemplate), 0) << "a weight of 0 is never drawn";
    EXPECT_EQ(Spares(GenericSegment::SpawnPointTemplate()), 4) << "the OR node's own object";
    EXPECT_EQ(Spares(MainSegment::RootTemplate()), 4);
    // Warming must leave the random sequence alone, or a road would differ depending on whether
    // its pool was warmed first.
    EXPECT_EQ(road.world.random.drawCount(), 0u);

    manager.WarmPool();
    EXPECT_EQ(Spares(treeTemplate), 12) << "a second warm-up tops up, no more";
    // A segment of far holds a single tree, so the 12 spares are enough for 4 or 5 of them. Back
    // at start, a window of 5 needs 5 * 3 = 15, and the pool grows to that.
    manager.startingSegment = &far;
    manager.WarmPool();
    EXPECT_EQ(Spares(treeTemplate), 12) << "far needs fewer";
    manager.StartingSegments = 5;
    manager.WarmPool();
    EXPECT_EQ(Spares(treeTemplate), 12) << "far needs five at most";
    manager.startingSegment = &start;
    manager.WarmPool();
    EXPECT_EQ(Spares(treeTemplate), 15);
}

TEST_F(WarmPoolTest, TrafficCarBodies_CoverTheWindowAndTheCarsKeepingPaceBeyondIt) {
    app::RegisterComponentTypes();  // the car's and its models' components
    const platform::TemplateAsset& car =
        platform::TemplateLibrary::Instance().Load("templates/cars/prefabs/traffic_car");
    manager.carPrefab = &car;
    manager.StartingSegments = 4;
    manager.WarmPool();
    // One car body for each segment of the window plus a fixed 8. With a window of 6 the total
    // becomes 14, so the 8 does not grow with it.
    EXPECT_EQ(Spares(car), 4 + 8);
    EXPECT_EQ(road.world.random.drawCount(), 0u) << "warming names and dresses no car";
    manager.StartingSegments = 6;
    manager.WarmPool();
    EXPECT_EQ(Spares(car), 6 + 8) << "topped up";
}

// Behind a menu the same spares come a few at a time, one frame after another, and a road
// that must be warm at once gets the rest there and then.
TEST_F(WarmPoolTest, WarmedOverFrames_EndsWithTheSparesOfAWarmUpAtOnce) {
    app::RegisterComponentTypes();
    const platform::TemplateAsset& car =
        platform::TemplateLibrary::Instance().Load("templates/cars/prefabs/traffic_car");
    manager.carPrefab = &car;
    manager.StartingSegments = 4;
    // Shared expectations for a window of 4, the same numbers as in the warm-up at once, so both
    // ways of warming must end in the same pool.
    const auto expectWarm = [&](const char* how) {
        EXPECT_EQ(Spares(groundTemplate), 4) << how;
        EXPECT_EQ(Spares(treeTemplate), 12) << how;
        EXPECT_EQ(Spares(houseTemplate), 8) << how;
        EXPECT_EQ(Spares(GenericSegment::SpawnPointTemplate()), 4) << how;
        EXPECT_EQ(Spares(MainSegment::RootTemplate()), 4) << how;
        EXPECT_EQ(Spares(car), 4 + 8) << how;
        EXPECT_EQ(road.world.random.drawCount(), 0u) << how;
    };
    manager.WarmOverFrames();
    EXPECT_FALSE(manager.warm());
    EXPECT_EQ(Spares(treeTemplate), 0) << "nothing before the first frame";
    int32_t frames = 0;
    // The frame limit turns a warm-up that does not finish into a failed check below instead of an
    // endless loop.
    for (; !manager.warm() && frames < 10000; ++frames) {
        road.world.Step();
    }
    EXPECT_TRUE(manager.warm());
    expectWarm("over frames");
    manager.WarmPool();
    EXPECT_EQ(Spares(treeTemplate), 12) << "nothing more to warm";

    manager.StartingSegments = 5;
    manager.WarmOverFrames();
    // A single frame leaves the work at some point in between. WarmPool must then add just what is
    // lacking: 15 trees and 13 cars in total, not a second full set.
    road.world.Step();
    manager.WarmPool();
    EXPECT_TRUE(manager.warm()) << "a warm-up at once finishes what the frames began";
    EXPECT_EQ(Spares(treeTemplate), 15);
    EXPECT_EQ(Spares(car), 5 + 8);
}

TEST_F(WarmPoolTest, RoadOfAWarmPool_BuildsNoObjectAsItAdvances) {
    manager.StartingSegments = 4;
    // Every draw as the busiest road asks: every AND child spawns, the OR node picks the
    // house; no traffic car.
    for (int32_t segment = 0; segment < 4 + 20; ++segment) {
        if (segment >= 3) {
            road.world.random.QueueFloat(0.5f);  // the successor
        }
        road.world.random.QueueInt(0);  // the ground
        for (int32_t i = 0; i < 2; ++i) {
            road.world.random.QueueFloat(0.5f).QueueInt(0);  // a tree
        }
        // Three draws: the float for the OR node's chance to spawn, 1 to pick its second child,
        // the house, and 0 for the template of that house.
        road.world.random.QueueFloat(0.5f).QueueInt(1).QueueInt(0);  // OR: the house
        road.world.random.QueueFloat(0.5f).QueueInt(0);              // the house again
        if (segment >= 3) {
            road.world.random.QueueInt(0);  // no traffic car
        }
    }
    manager.WarmPool();
    // Taken after warming, so it includes the spares. Moving an object between pool and road
    // leaves this count unchanged, and any object built later raises it.
    const size_t warm = road.world.scene.objectCount();
    manager.Init();
    EXPECT_EQ(road.world.scene.objectCount(), warm) << "the first window comes from the pool";
    for (int32_t i = 0; i < 20; ++i) {
        // A window of 4 uses all 8 houses, so a step succeeds without building only if the oldest
        // segment returns its objects before the new one takes its own.
        Recycle();
        // PlayerOn makes the player's car, the one object the test adds.
        EXPECT_EQ(road.world.scene.objectCount(), warm + 1) << "after " << i + 1 << " segments";
    }
    // Two houses for each of 4 segments use up exactly the 8 that were warmed, so the worst-case
    // count has nothing to spare here.
    EXPECT_EQ(Spares(houseTemplate), 0) << "the busiest window uses every spare house";
    ExpectScriptConsumed();
}

}  // namespace
