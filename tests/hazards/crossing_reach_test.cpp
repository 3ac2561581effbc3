#include <gtest/gtest.h>

#include "crossing_world.h"
#include "hazards/rail_crossing.h"
#include "hazards/rail_crossing_controller.h"
#include "platform/game_object.h"

namespace {

using hazards_test::CrossingWorld;

// The random draws of one cargo train without a registry: wagons, type, direction.
void QueueTrain(CrossingWorld& crossing) {
    crossing.world.random.QueueInt(3).QueueInt(1).QueueInt(1);
}

// An armed crossing waits until the player's car comes within its closing reach, then closes
// in that frame; a reach of 0 closes it at any distance, as soon as it can.
TEST(CrossingReach, AnArmedCrossingClosesOnceThePlayerIsWithinItsReach) {
    struct Case {
        float reach;
        float playerDistance;  // straight-line metres from the barrier
        bool closes;
    };
    const Case cases[] = {
        {100.0f, 150.0f, false}, {100.0f, 100.5f, false}, {100.0f, 99.5f, true},
        {100.0f, 10.0f, true},   {0.0f, 400.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reach " << c.reach << ", at " << c.playerDistance);
        CrossingWorld crossing;
        crossing.controller->closingReach = c.reach;
        game::RailCrossing& barrier = crossing.AddBarrier();
        crossing.player.transform().SetPosition(barrier.transform().position() -
                                                glm::vec3(0.0f, 0.0f, c.playerDistance));
        if (c.closes) {
            QueueTrain(crossing);
        }
        crossing.world.Step();
        EXPECT_EQ(crossing.controller->blockade, c.closes);
        EXPECT_EQ(crossing.controller->pendingToBlockade, !c.closes);
    }
}

// The arming draw also picks the reach, evenly between the authored bounds over the armed
// placements, and takes no draw of its own.
TEST(CrossingReach, TheArmingDrawSpreadsTheReachBetweenItsBounds) {
    struct Case {
        float draw;
        bool armed;
        float reach;
    };
    const Case cases[] = {{1.0f, true, 240.0f},
                          {0.625f, true, 135.0f},
                          {0.26f, true, 32.8f},
                          {0.25f, false, 30.0f},
                          {0.0f, false, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        CrossingWorld crossing;
        game::RailCrossingController& controller = *crossing.controller;
        controller.closingReachMin = 30.0f;
        controller.closingReachMax = 240.0f;
        controller.gameObject().SetActive(false);
        crossing.world.random.QueueFloat(c.draw);
        controller.gameObject().SetActive(true);
        EXPECT_EQ(controller.pendingToBlockade, c.armed);
        EXPECT_NEAR(controller.closingReach, c.reach, 0.01f);
    }
}

}  // namespace
