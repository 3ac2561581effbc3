/*
 * Runs barriers and their crossing together, from counting the traffic to the closing and opening
 * routine. A forward barrier counts the cars between the player and itself and asks the controller
 * to close; the controller starts its timer, draws a train, changes the danger type of the rails
 * zone and passes the new state on to its barriers. The timing tests switch isPlaying off, so that
 * no barrier starts a closing itself. A closing started by a barrier needs the pending flag, which
 * it uses up, and a train's draws queued beforehand.
 */
#include "hazards/rail_crossing.h"

#include <gtest/gtest.h>

#include <vector>

#include "crossing_world.h"
#include "hazards/railway_light_controller.h"
#include "platform/animation/animation_player.h"
#include "platform/animation/animation_set.h"
#include "platform/box_collider.h"
#include "platform/template_library.h"
#include "platform/time.h"

namespace {

using game::DangerType;
using game::RailCrossing;
using hazards_test::CrossingWorld;

// The random draws of one train: wagons, cargo type, then (with a registry) the locomotive
// and each wagon, then direction +1.
void QueueCargoTrain(CrossingWorld& crossing, int32_t wagons, bool withRegistry = false) {
    crossing.world.random.QueueInt(wagons).QueueInt(1);
    if (withRegistry) {
        // Runs to wagons inclusive: one draw for the locomotive plus one per wagon, so three
        // wagons take four draws here and seven in total. Index 0 fits lists with a single entry.
        for (int32_t i = 0; i <= wagons; ++i) {
            crossing.world.random.QueueInt(0);
        }
    }
    crossing.world.random.QueueInt(1);
}

TEST(RailCrossingTest, Enabling_OpensTheBarrierAndEntersItOnceInItsCrossing) {
    CrossingWorld crossing;
    RailCrossing& barrier = crossing.AddBarrier();
    EXPECT_TRUE(barrier.passable);
    // Enabling is what enters a barrier in its crossing, so the second enable must recognise the
    // existing entry instead of listing the barrier twice.
    barrier.gameObject().SetActive(false);
    barrier.gameObject().SetActive(true);
    ASSERT_EQ(crossing.controller->RailCrossings.size(), 1u);
    EXPECT_EQ(crossing.controller->RailCrossings[0].Get(), &barrier);
}

// A car's place on the road and whether it counts. Places compare by segment first, then section,
// then covered distance: (1, 1, 0.0) lies ahead of the player at (1, 0, 5.0) although its covered
// distance is smaller.
struct CountCase {
    const char* what;
    int32_t path, segment, section;
    float covered;
    bool counted;
};

// The player stands at (1, 0, 5.0) and the barrier at (1, 3, 2.0), both on path 0.
class CarsBetweenTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CarsBetweenTest, CountsCarsOnTheLaneFromLevelWithThePlayerToLevelWithTheBarrier) {
    const CountCase& c = GetParam();
    CrossingWorld crossing;
    crossing.player.sectionCovered = 5.0f;
    RailCrossing& barrier = crossing.AddBarrier();
    crossing.AddCar(c.path, c.segment, c.section, c.covered);
    EXPECT_EQ(barrier.CheckHowManyCarsAreBetweenThisAndPlayer(), c.counted ? 1 : 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Positions, CarsBetweenTest,
    ::testing::Values(CountCase{"level with the player", 0, 1, 0, 5.0f, true},
                      CountCase{"level with the barrier", 0, 1, 3, 2.0f, true},
                      CountCase{"between, by section", 0, 1, 1, 0.0f, true},
                      CountCase{"just behind the player", 0, 1, 0, 4.99f, false},
                      CountCase{"an older segment, further along", 0, 0, 9, 90.0f, false},
                      CountCase{"just beyond the barrier", 0, 1, 3, 2.01f, false},
                      CountCase{"a later segment", 0, 2, 0, 0.0f, false},
                      CountCase{"on the other lane", 1, 1, 1, 0.0f, false}));

TEST(RailCrossingTest, Counting_SkipsThePlayersOwnCar) {
    CrossingWorld crossing;
    RailCrossing& barrier = crossing.AddBarrier();
    // Both ends of the range are inclusive, so without the exclusion the player, level with
    // itself, would count as one car.
    crossing.registry.cars.emplace_back(crossing.player);
    EXPECT_EQ(barrier.CheckHowManyCarsAreBetweenThisAndPlayer(), 0);
}

TEST(RailCrossingTest, CarsAhead_FourKeepTheCrossingOpenThreeLetItClose) {
    CrossingWorld crossing;
    RailCrossing& barrier = crossing.AddBarrier();
    for (int32_t i = 0; i < 4; ++i) {
        crossing.AddCar(0, 1, 1, static_cast<float>(i));
    }
    crossing.world.Step();
    EXPECT_EQ(barrier.carsAhead, 4);
    EXPECT_FALSE(crossing.controller->blockade);

    crossing.registry.cars.pop_back();
    // Queued only now, since the frame with four cars must not draw a train; the next frame closes
    // the crossing and takes these draws.
    QueueCargoTrain(crossing, 3);
    crossing.world.Step();
    EXPECT_EQ(barrier.carsAhead, 3);
    EXPECT_TRUE(crossing.controller->blockade);
    EXPECT_FALSE(crossing.controller->pendingToBlockade);
}

TEST(RailCrossingTest, NoCarsRequired_ClosesInTheFirstFrameEvenAfterThePlayerHasPassed) {
    CrossingWorld crossing;
    crossing.player.segmentNumber = 2;  // beyond the barrier
    // With zero cars required the barrier waits neither for traffic nor for the player's position,
    // so the very first frame already takes the queued train.
    crossing.AddBarrier(0, true, 0);
    QueueCargoTrain(crossing, 3);
    crossing.world.Step();
    EXPECT_TRUE(crossing.controller->blockade);
    EXPECT_EQ(crossing.railsZone->dangerType, DangerType::CrossingLineDuringDanger);
}

TEST(RailCrossingTest, CarsRequired_ClosesOnlyForACarNearerThanHalfItsLengthPlusTwo) {
    CrossingWorld crossing;
    RailCrossing& barrier = crossing.AddBarrier(0, true, 1);
    // Length 4: near means closer than 4 to the barrier at z = 20.
    game::CarController& car = crossing.AddCar(0, 1, 2, 0.0f, {0.0f, 0.0f, 16.0f});
    // At z = 16 the distance is exactly 4 and the comparison is strict, so three frames pass
    // without a closing; at 16.01 it is 3.99 and the next frame closes.
    crossing.world.Step(3);
    EXPECT_EQ(barrier.carsAhead, 1);
    EXPECT_FALSE(barrier.neutralCarNearby);
    EXPECT_FALSE(crossing.controller->blockade);

    car.transform().SetPosition({0.0f, 0.0f, 16.01f});
    QueueCargoTrain(crossing, 3);
    crossing.world.Step();
    EXPECT_TRUE(barrier.neutralCarNearby);
    EXPECT_TRUE(crossing.controller->blockade);
}

TEST(RailCrossingTest, BarrierOnPathOne_NeverFindsANearbyCar) {
    CrossingWorld crossing;
    RailCrossing& barrier = crossing.AddBarrier(1, true, 1);
    crossing.AddCar(1, 1, 2, 0.0f, {0.0f, 0.0f, 20.0f});
    crossing.world.Step(3);
    EXPECT_EQ(barrier.carsAhead, 1);
    EXPECT_FALSE(barrier.neutralCarNearby);
    EXPECT_FALSE(crossing.controller->blockade);
}

TEST(RailCrossingTest, BackwardBarrier_NeverCountsNorClosesButFollowsItsCrossing) {
    CrossingWorld crossing;
    RailCrossing& barrier = crossing.AddBarrier(0, false, 0);
    crossing.AddCar(0, 1, 2, 0.0f, {0.0f, 0.0f, 20.0f});
    // Five frames leave the count at 0 even with a car level with the barrier, and the crossing
    // stays pending because nothing has closed it.
    crossing.world.Step(5);
    EXPECT_EQ(barrier.carsAhead, 0);
    EXPECT_FALSE(barrier.neutralCarNearby);
    EXPECT_FALSE(crossing.controller->blockade);
    EXPECT_TRUE(crossing.controller->pendingToBlockade);

    QueueCargoTrain(crossing, 3);
    // Goes through the controller, which closes and hands the state back, so this barrier becomes
    // impassable although it starts no closing by itself.
    barrier.ToggleBlockadeInParent(true);
    EXPECT_TRUE(crossing.controller->blockade);
    EXPECT_FALSE(barrier.passable);
}

TEST(RailCrossingTest, UnarmedCrossing_NeverCloses) {
    CrossingWorld crossing(CrossingWorld::kUnarmed);
    EXPECT_FALSE(crossing.controller->pendingToBlockade);
    // Zero cars required and a car at the barrier would close an armed crossing at once, so the
    // missing pending flag is what holds this one open.
    crossing.AddBarrier(0, true, 0);
    crossing.AddCar(0, 1, 2, 0.0f, {0.0f, 0.0f, 20.0f});
    crossing.world.Step(100);
    EXPECT_FALSE(crossing.controller->blockade);
    EXPECT_EQ(crossing.railsZone->dangerType, DangerType::Rails);
}

TEST(RailCrossingTest, ArmedCrossing_ClosesOnlyOncePerPlacement) {
    CrossingWorld crossing;
    crossing.controller->durationOfBlockade = 1.0f;
    crossing.AddBarrier(0, true, 0);
    // Draws for one train only: a second closing during the 100 frames would ask for more and show
    // up in the mismatch check.
    QueueCargoTrain(crossing, 3);
    crossing.world.Step();
    ASSERT_TRUE(crossing.controller->blockade);
    crossing.world.Step(100);
    EXPECT_FALSE(crossing.controller->blockade);
    EXPECT_EQ(crossing.railsZone->dangerType, DangerType::Rails);
    EXPECT_FALSE(crossing.world.random.Mismatch()) << crossing.world.random.MismatchReport();
}

TEST(RailCrossingTest, TogglingToTheSameState_ChangesNothingAndStartsNoRoutine) {
    CrossingWorld crossing;
    crossing.AddBarrier();
    crossing.state.isPlaying = false;  // no barrier decides by itself
    crossing.controller->ToggleBlockade(false);
    EXPECT_EQ(crossing.world.scene.runningRoutineCount(), 0u);
    EXPECT_FALSE(crossing.controller->blockade);

    QueueCargoTrain(crossing, 3);
    crossing.controller->ToggleBlockade(true);
    // Lets the timer run down a little first, so that a restart by the repeated call would visibly
    // change it.
    crossing.world.Step(10);
    const size_t routines = crossing.world.scene.runningRoutineCount();
    const float timer = crossing.controller->blockadeTimer;
    const size_t draws = crossing.world.random.drawCount();
    const platform::GameObject* train = crossing.controller->train.Get();
    crossing.controller->ToggleBlockade(true);
    EXPECT_EQ(crossing.world.scene.runningRoutineCount(), routines);
    EXPECT_EQ(crossing.controller->blockadeTimer, timer);
    EXPECT_EQ(crossing.world.random.drawCount(), draws);
    EXPECT_EQ(crossing.controller->train.Get(), train);
}

// A barrier with a trigger volume (off while open), and optionally a light and an arm.
struct Barrier {
    RailCrossing* barrier = nullptr;
    platform::BoxCollider* volume = nullptr;
    game::RailwayLightController* light = nullptr;
    platform::AnimationPlayer* animator = nullptr;
};

Barrier AddEquippedBarrier(CrossingWorld& crossing, bool withLight, bool withAnimator) {
    Barrier result;
    result.barrier = &crossing.AddBarrier();
    platform::GameObject& object = result.barrier->gameObject();
    // Switched off while the parts are added, so that the enable at the end finds volume, light
    // and animator in place and opens the barrier with them. Enabling again does not enter the
    // barrier twice.
    object.SetActive(false);
    platform::GameObject& stop = crossing.world.scene.CreateObject("Stop", &object.transform());
    result.volume = &stop.AddComponent<platform::BoxCollider>();
    result.volume->SetEnabled(false);
    if (withLight) {
        platform::GameObject& lamp =
            crossing.world.scene.CreateObject("Light", &object.transform());
        result.light = &lamp.AddComponent<game::RailwayLightController>();
        result.barrier->railwayLight = result.light;
    }
    if (withAnimator) {
        crossing.world.scene.CreateObject("Arm", &object.transform());
        result.animator = &object.AddComponent<platform::AnimationPlayer>();
        result.animator->animations =
            &platform::AnimationLibrary::Instance().Load("animations/crossing_barrier");
        result.barrier->animator = result.animator;
    }
    object.SetActive(true);
    return result;
}

// Expected ticks for one combination of equipment. With a light or an arm the closing waits 2 s,
// then 0.5 s more before the volume goes on; a light adds another 1.5 s. Both together give the
// volume at tick 40 and the end at tick 64, an arm alone 40 and 40, neither 8 and 8.
struct TimelineCase {
    bool light, animator;
    int32_t volumesAt;  // ticks after closing began
    int32_t endsAt;     // the routine's last step, closing and opening alike
};

class BarrierTimelineTest : public ::testing::TestWithParam<TimelineCase> {};

// Sixteenth-second frames keep the clock exact (and below the engine's step cap).
constexpr float kTick = 1.0f / 16.0f;
// Truncates, so the waits must be multiples of 1/16 s: 2.5 s is 40 ticks and 0.5 s is 8.
constexpr int32_t Ticks(float seconds) {
    return static_cast<int32_t>(seconds * 16.0f);
}

TEST_P(BarrierTimelineTest, ClosingAndOpeningFollowTheirWaits) {
    const TimelineCase& c = GetParam();
    CrossingWorld crossing;
    crossing.state.isPlaying = false;
    Barrier b = AddEquippedBarrier(crossing, c.light, c.animator);
    // Longer than the five seconds stepped below, so the timer does not open the crossing before
    // the test does.
    crossing.controller->durationOfBlockade = 30.0f;
    QueueCargoTrain(crossing, 3);
    crossing.controller->ToggleBlockade(true);

    // Impassable at once, the light on, the volume still off.
    EXPECT_FALSE(b.barrier->passable);
    EXPECT_FALSE(b.volume->enabled());
    if (b.light != nullptr) {
        EXPECT_TRUE(b.light->lightsActivated);
    }
    for (int32_t tick = 1; tick <= Ticks(5.0f); ++tick) {
        crossing.world.Step(1, kTick);
        SCOPED_TRACE(tick);
        EXPECT_FALSE(b.barrier->passable);
        EXPECT_EQ(b.volume->enabled(), tick >= c.volumesAt);
        EXPECT_EQ(crossing.world.scene.runningRoutineCount(), tick < c.endsAt ? 1u : 0u);
        if (b.animator != nullptr) {
            EXPECT_EQ(b.animator->currentState()->name,
                      tick >= Ticks(2.0f) ? "CrossingLowerBarrier" : "CrossingRiseBarrier");
        }
    }

    crossing.controller->ToggleBlockade(false);
    EXPECT_FALSE(b.barrier->passable);
    if (b.animator != nullptr) {
        // Opening plays the rise from its beginning at once, while passability waits for the end
        // of the routine.
        EXPECT_EQ(b.animator->currentState()->name, "CrossingRiseBarrier");
        EXPECT_EQ(b.animator->normalizedTime(), 0.0f);
    }
    for (int32_t tick = 1; tick <= c.endsAt; ++tick) {
        crossing.world.Step(1, kTick);
        SCOPED_TRACE(tick);
        // Passability, volume and light change together in the routine's last step, so there is no
        // tick in which a passable barrier still has its volume on.
        const bool over = tick >= c.endsAt;
        EXPECT_EQ(b.barrier->passable, over);
        EXPECT_EQ(b.volume->enabled(), !over);
        if (b.light != nullptr) {
            EXPECT_EQ(b.light->lightsActivated, !over);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LightAndArm, BarrierTimelineTest,
                         ::testing::Values(TimelineCase{true, true, Ticks(2.5f), Ticks(4.0f)},
                                           TimelineCase{false, true, Ticks(2.5f), Ticks(2.5f)},
                                           TimelineCase{true, false, Ticks(2.5f), Ticks(4.0f)},
                                           TimelineCase{false, false, Ticks(0.5f), Ticks(0.5f)}));

TEST(RailCrossingTest, DisablingABarrier_AbandonsItsRoutineAndEnablingOpensItAgain) {
    CrossingWorld crossing;
    crossing.state.isPlaying = false;
    Barrier b = AddEquippedBarrier(crossing, true, true);
    QueueCargoTrain(crossing, 3);
    crossing.controller->ToggleBlockade(true);
    // One second is inside the initial 2 s wait, so the arm has not started down and the routine
    // is still running when the barrier is disabled.
    crossing.world.Step(Ticks(1.0f), kTick);
    b.barrier->gameObject().SetActive(false);
    EXPECT_EQ(crossing.world.scene.runningRoutineCount(), 0u);
    b.barrier->gameObject().SetActive(true);
    EXPECT_TRUE(b.barrier->passable);
    EXPECT_FALSE(b.light->lightsActivated);
    EXPECT_EQ(b.animator->currentState()->name, "CrossingRiseBarrier");
    // Enabling jumps to the end of the rise, whereas ToggleBlockade(false) plays it from 0.
    EXPECT_EQ(b.animator->normalizedTime(), 1.0f);
}

TEST(RailCrossingTest, Pausing_FreezesTimerTrainAndBarrierRoutine) {
    CrossingWorld crossing;
    crossing.state.isPlaying = false;
    Barrier b = AddEquippedBarrier(crossing, true, true);
    auto& resources =
        crossing.world.scene.CreateObject("Resources").AddComponent<game::ResourcesManager>();
    resources.CargoTrains = {&platform::TemplateLibrary::Instance().Add(
        "test/pause_locomotive", nlohmann::json::parse(R"({"name": "Locomotive"})"))};
    // One template serves as locomotive and wagon, so a draw of 0 is valid for both lists. The
    // registry is needed here because the test compares the position of a real train.
    resources.CargoWagons = resources.CargoTrains;
    QueueCargoTrain(crossing, 3, true);
    crossing.controller->ToggleBlockade(true);
    crossing.world.Step(Ticks(1.0f), kTick);
    const float timer = crossing.controller->blockadeTimer;
    const glm::vec3 trainAt = crossing.controller->train->transform().localPosition();
    const float armAt = b.animator->normalizedTime();

    platform::Time::SetTimeScale(0.0f);
    crossing.world.Step(Ticks(10.0f), kTick);
    EXPECT_EQ(crossing.controller->blockadeTimer, timer);
    EXPECT_EQ(crossing.controller->train->transform().localPosition(), trainAt);
    EXPECT_EQ(b.animator->normalizedTime(), armAt);
    EXPECT_FALSE(b.volume->enabled());
    EXPECT_EQ(b.animator->currentState()->name, "CrossingRiseBarrier");

    platform::Time::SetTimeScale(1.0f);
    // The 1.0 s before the pause and these 1.5 s add up to 2.5 s, exactly the tick at which the
    // volume goes on; a restarted wait would leave it off.
    crossing.world.Step(Ticks(1.5f), kTick);
    EXPECT_TRUE(b.volume->enabled());
    EXPECT_EQ(b.animator->currentState()->name, "CrossingLowerBarrier");
    EXPECT_LT(crossing.controller->blockadeTimer, timer);
}

}  // namespace
