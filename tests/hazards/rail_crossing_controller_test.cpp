/*
 * Sends trains through whole closures with scripted random draws and checks where they stand at
 * given moments. TrainTest fills a registry with named templates; QueueTrain lays down draws in
 * the order the assembly takes them, and ToggleBlockade(true) uses them up. In a one-train closure
 * the position then follows from the remaining time T: x = direction * (T * speed - (6 + 2 *
 * wagons)), at 12 units a second for cargo and 18 for passengers. Draws must be queued before the
 * call or frame that spawns a train.
 */
#include "hazards/rail_crossing_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "crossing_world.h"
#include "hazards/register_hazards_components.h"
#include "platform/content_loader.h"
#include "platform/template_library.h"

namespace {

using game::TrainType;
using hazards_test::CrossingWorld;

// Sixteenth-second frames keep the clock exact (and below the engine's step cap), so the
// positions come out to the unit.
constexpr float kTick = 1.0f / 16.0f;
constexpr float kExact = 1e-4f;
// Drops fractions of a tick, so pass multiples of 1/16 s: 9.25 s gives exactly 148 ticks, while
// 9.33 s would give 149 and stop at 9.3125 s.
constexpr int32_t Ticks(float seconds) {
    return static_cast<int32_t>(seconds * 16.0f);
}

// The name in the JSON becomes the spawned object's name, which the assembly test compares. The
// registry keeps the address of the returned template, which lives in the library singleton.
const platform::TemplateAsset& Named(const std::string& name) {
    return platform::TemplateLibrary::Instance().Add("test/trains/" + name,
                                                     nlohmann::json{{"name", name}});
}

// A crossing whose registry holds two passenger pairs and one cargo kind of each.
class TrainTest : public ::testing::Test {
protected:
    TrainTest()
        : resources(crossing.world.scene.CreateObject("Resources")
                        .AddComponent<game::ResourcesManager>()) {
        // The passenger lists are parallel: one drawn index picks both the locomotive and its
        // coaches, so the entries must stay in matching order.
        resources.PassengerTrains = {&Named("Intercity"), &Named("Regional")};
        resources.PassengerWagons = {&Named("IntercityCoach"), &Named("RegionalCoach")};
        resources.CargoTrains = {&Named("Freight")};
        resources.CargoWagons = {&Named("Boxcar"), &Named("Tanker")};
        resources.TrainAudioSource = &Named("TrainSound");
        crossing.state.isPlaying = false;  // only the controller acts
    }

    // wagons, type, the assembly's own draws, then the direction (+1 for a = 1).
    void QueueTrain(int32_t wagons, TrainType type, int32_t directionDraw) {
        crossing.world.random.QueueInt(wagons).QueueInt(static_cast<int32_t>(type));
        if (type == TrainType::cargo) {
            crossing.world.random.QueueInt(0);
            // Each cargo wagon takes its own draw, here alternating Boxcar and Tanker; a
            // three-wagon train queues 3, 1, 0, 0, 1, 0 and then the direction.
            for (int32_t i = 0; i < wagons; ++i) {
                crossing.world.random.QueueInt(i % 2);
            }
        } else {
            crossing.world.random.QueueInt(1);
        }
        crossing.world.random.QueueInt(directionDraw);
    }

    platform::GameObject& Train() { return *crossing.controller->train.Get(); }
    float TrainX() { return Train().transform().localPosition().x; }

    // Declared before resources because members initialise in declaration order and resources is
    // created in this world's scene.
    CrossingWorld crossing;
    game::ResourcesManager& resources;
};

struct RunCase {
    const char* what;
    TrainType type;
    int32_t directionDraw;
    // With three wagons at T = 10 this is 10 * 12 - 12 = 108, negated for the other direction;
    // zero follows at T = 1, nine seconds in.
    float startX;
    float secondsToZero;
};

class SingleTrainTest : public TrainTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(SingleTrainTest, StartsCrossesTheRoadAndClearsItAsTheCrossingOpens) {
    const RunCase& c = GetParam();
    QueueTrain(3, c.type, c.directionDraw);
    crossing.controller->ToggleBlockade(true);
    const float s = c.directionDraw == 1 ? 1.0f : -1.0f;
    EXPECT_NEAR(TrainX(), c.startX, kExact) << c.what;
    EXPECT_NEAR(Train().transform().localPosition().z, -4.675f, kExact);

    crossing.world.Step(Ticks(c.secondsToZero), kTick);
    EXPECT_NEAR(TrainX(), 0.0f, kExact) << c.what;
    EXPECT_NEAR(Train().transform().localPosition().z, -4.675f, kExact);

    crossing.world.Step(Ticks(10.0f - c.secondsToZero), kTick);  // the timer stands at exactly 0
    EXPECT_TRUE(crossing.controller->blockade);
    // At T = 0 just the offset is left, 0 * 12 - 12, and the crossing still counts as closed; it
    // opens once the timer drops below zero, one tick later.
    EXPECT_NEAR(TrainX(), -12.0f * s, kExact);
    crossing.world.Step(1, kTick);
    EXPECT_FALSE(crossing.controller->blockade);
    EXPECT_FALSE(crossing.world.random.Mismatch()) << crossing.world.random.MismatchReport();
}

INSTANTIATE_TEST_SUITE_P(Examples, SingleTrainTest,
                         ::testing::Values(RunCase{"cargo, +1", TrainType::cargo, 1, 108.0f, 9.0f},
                                           RunCase{"cargo, -1", TrainType::cargo, 0, -108.0f,
                                                   9.0f}));

TEST_F(TrainTest, PassengerTrain_RunsHalfAsFastAgainAndCrossesAfterNineAndAThirdSeconds) {
    QueueTrain(3, TrainType::passenger, 1);
    crossing.controller->ToggleBlockade(true);
    EXPECT_NEAR(TrainX(), 168.0f, kExact);
    // T = 0.75 gives 0.75 * 18 - 12 = 1.5, and a quarter second later 0.5 * 18 - 12 = -3, so zero
    // lies between, at T = 2/3.
    crossing.world.Step(Ticks(9.25f), kTick);
    EXPECT_NEAR(TrainX(), 1.5f, kExact);
    crossing.world.Step(Ticks(0.25f), kTick);  // 9.5 s
    EXPECT_NEAR(TrainX(), -3.0f, kExact);
}

TEST_F(TrainTest, TwoTrainsPerClosure_ShareItOnTwoTrackLines) {
    // Each train gets half of the ten seconds, so the first is placed as if its time ended at T =
    // 5: (10 - 5) * 12 - 12 = 48. The two track lines lie 0.5 to either side of the single-train z
    // of -4.675.
    crossing.controller->numberOfTrains = 2;
    QueueTrain(3, TrainType::cargo, 1);
    crossing.controller->ToggleBlockade(true);
    const platform::Ref<platform::GameObject> first = crossing.controller->train;
    EXPECT_NEAR(TrainX(), 48.0f, kExact);
    EXPECT_NEAR(Train().transform().localPosition().z, -5.175f, kExact);
    crossing.world.Step(Ticks(5.0f), kTick);  // T = 5
    EXPECT_NEAR(TrainX(), -12.0f, kExact);
    crossing.world.Step(Ticks(2.5f), kTick);  // T = 2.5: not yet below the mark
    EXPECT_TRUE(crossing.controller->train == first);

    // Queued before the frame that takes T below 2.5, because the second train is drawn and
    // assembled in that frame.
    QueueTrain(4, TrainType::cargo, 1);
    crossing.world.Step(1, kTick);  // T = 2.4375
    // The first train went back to the pool, and the second is built from its parts.
    EXPECT_TRUE(crossing.controller->train == first);
    EXPECT_EQ(Train().transform().childCount(), 4);
    EXPECT_EQ(crossing.controller->spawnedTrains, 2);
    EXPECT_NEAR(Train().transform().localPosition().z, -4.175f, kExact);
    EXPECT_NEAR(TrainX(), 2.4375f * 12.0f - 14.0f, kExact);

    // The position is computed from the timer rather than accumulated, so setting T and updating
    // once is enough: 2.5 * 12 - 14 = 16, the offset being 14 for four wagons.
    crossing.controller->blockadeTimer = 2.5f;  // the second train as it starts
    crossing.controller->UpdateTrainPosition();
    EXPECT_NEAR(TrainX(), 16.0f, kExact);
}

TEST_F(TrainTest, Assembly_CargoWagonsMixPassengerWagonsMatchAndTheLastCarriesTheSound) {
    QueueTrain(3, TrainType::cargo, 0);
    crossing.controller->ToggleBlockade(true);
    platform::Transform& cargo = Train().transform();
    EXPECT_EQ(Train().name(), "Freight");
    EXPECT_EQ(cargo.parent(), &crossing.controller->transform());
    EXPECT_NEAR(platform::EulerFromQuat(cargo.localRotation()).y, 180.0f, 1e-3f);
    ASSERT_EQ(cargo.childCount(), 3);
    const char* expected[] = {"Boxcar", "Tanker", "Boxcar"};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cargo.GetChild(i).gameObject().name(), expected[i]);
        EXPECT_EQ(cargo.GetChild(i).localPosition(), glm::vec3(2.0f * (i + 1), 0, 0));
    }
    ASSERT_EQ(cargo.GetChild(2).childCount(), 1);
    EXPECT_EQ(cargo.GetChild(2).GetChild(0).gameObject().name(), "TrainSound");
    EXPECT_EQ(cargo.GetChild(2).GetChild(0).localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(cargo.GetChild(0).childCount(), 0);

    crossing.controller->ToggleBlockade(false);
    // A closing uses up the pending flag, so it is set again by hand before the second one.
    crossing.controller->pendingToBlockade = true;
    QueueTrain(2, TrainType::passenger, 1);  // draws pair 1 of the passenger lists
    crossing.controller->ToggleBlockade(true);
    EXPECT_EQ(Train().name(), "Regional");
    EXPECT_EQ(Train().transform().localEulerAngles(), glm::vec3(0.0f));
    ASSERT_EQ(Train().transform().childCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Train().transform().GetChild(i).gameObject().name(), "RegionalCoach");
    }
    EXPECT_FALSE(crossing.world.random.Mismatch()) << crossing.world.random.MismatchReport();
}

TEST_F(TrainTest, UnknownTrainType_GivesNoTrainAndNothingMoves) {
    EXPECT_EQ(resources.SpawnRandomTrain(3, static_cast<TrainType>(2)), nullptr);
}

TEST_F(TrainTest, TakenFromThePoolAgain_HidesTheLeftoverTrainButKeepsMovingIt) {
    QueueTrain(3, TrainType::cargo, 1);
    crossing.controller->ToggleBlockade(true);
    crossing.world.Step(Ticks(11.0f), kTick);
    ASSERT_FALSE(crossing.controller->blockade);
    const float x = TrainX();
    platform::GameObject& object = crossing.controller->gameObject();
    object.SetActive(false);
    // Enabling the controller takes one float draw that decides whether it is armed, so the value
    // has to be queued before the object is switched on.
    crossing.world.random.QueueFloat(CrossingWorld::kArmed);
    object.SetActive(true);
    EXPECT_TRUE(crossing.controller->pendingToBlockade);
    EXPECT_FALSE(Train().activeSelf());
    crossing.world.Step(1, kTick);
    EXPECT_LT(TrainX(), x);
}

TEST(RailCrossingControllerTemplateTest, FewerThanOneTrainPerClosure_IsRejectedAtLoad) {
    game::RegisterHazardsComponents();
    try {
        platform::TemplateLibrary::Instance().Add(
            "test/no_trains", nlohmann::json::parse(R"({"name": "Crossing", "components": [
                {"type": "RailCrossingController", "durationOfBlockade": 10, "numberOfTrains": 0}]})"),
            "templates/test/no_trains.json");
        // FAIL records the failure and returns; it does not throw a ContentError, so the catch
        // block below cannot mistake it for the expected rejection.
        FAIL() << "a crossing without trains was accepted";
    } catch (const platform::ContentError& error) {
        EXPECT_EQ(error.file(), "templates/test/no_trains.json");
        EXPECT_EQ(error.pointer(), "/components/0/numberOfTrains");
    }
}

}  // namespace
