/*
 * Tests the rail crossing and train registry templates as authored, not a crossing put together in
 * code. The fixture instantiates both in a headless world with the arming draw fixed, then the
 * tests look at the barriers, the trains that closures bring, and where a train stands once the
 * crossing opens again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "app/app_setup.h"
#include "game_flow/game_state.h"
#include "hazards/rail_crossing.h"
#include "hazards/rail_crossing_controller.h"
#include "hazards/railway_light_controller.h"
#include "platform/animation/animation_player.h"
#include "platform/game_object.h"
#include "platform/template_library.h"
#include "presentation/resources_manager.h"
#include "support/world.h"

namespace {

using game::RailCrossing;
using game::RailCrossingController;

// The authored crossing and train registry, built as the road builds them.
class CrossingContentTest : public ::testing::Test {
protected:
    // Order matters: component types are registered before templates are loaded, the registry is
    // in the scene before the crossing, and the draw is queued before the crossing is
    // instantiated, because the controller takes it on becoming active.
    CrossingContentTest() {
        app::RegisterComponentTypes();
        auto& library = platform::TemplateLibrary::Instance();
        world.scene.Instantiate(library.Load("templates/hazards/train_registry"));
        world.random.QueueFloat(1.0f);  // armed
        crossing = &world.scene.Instantiate(library.Load("templates/hazards/rail_crossing"));
        controller = crossing->GetComponentInChildren<RailCrossingController>();
        crossing->GetComponentsInChildren(barriers);
    }

    platform_test::World world;
    platform::GameObject* crossing = nullptr;
    RailCrossingController* controller = nullptr;
    std::vector<RailCrossing*> barriers;
};

// Path 0 is the forward lane and the other path the oncoming one. The barriers start passable,
// with the arm's animation already at its end.
TEST_F(CrossingContentTest, Template_HasAForwardAndAnOncomingBarrierEachWithLightAndArm) {
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(barriers.size(), 2u);
    EXPECT_EQ(controller->RailCrossings.size(), 2u);
    ASSERT_NE(controller->RailObstacle.Get(), nullptr);
    EXPECT_EQ(controller->RailObstacle->dangerType, game::DangerType::Rails);
    EXPECT_TRUE(controller->pendingToBlockade);
    EXPECT_GE(controller->numberOfTrains, 1);
    for (const RailCrossing* barrier : barriers) {
        EXPECT_EQ(barrier->rideForward, barrier->pathNumber == 0);
        EXPECT_EQ(barrier->dangerType, game::DangerType::HittingRailBlockade);
        EXPECT_TRUE(barrier->passable);
        ASSERT_TRUE(barrier->railwayLight);
        ASSERT_TRUE(barrier->animator);
        EXPECT_EQ(barrier->animator->normalizedTime(), 1.0f);
        // Every light faces the drivers of its own lane: the lamps turn towards them.
        const glm::vec3 travel =
            barrier->pathNumber == 0 ? glm::vec3(0, 0, 1) : glm::vec3(0, 0, -1);
        const glm::vec3 lampFromPost = barrier->railwayLight->leftLight->transform().position() -
                                       barrier->railwayLight->transform().position();
        // A negative dot product puts the lamp on the side drivers come from: in the forward lane
        // an offset of -0.2 along z gives -0.2, in the oncoming lane +0.2 does.
        EXPECT_LT(glm::dot(lampFromPost, travel), 0.0f);
    }
}

TEST_F(CrossingContentTest, Trains_AreFullSizeWithWagonsEighteenMetresApartOnTheTrack) {
    // Wagons, type and direction are drawn anew for each train, so several closures are tried
    // instead of one.
    for (int32_t closure = 0; closure < 6; ++closure) {
        SCOPED_TRACE(closure);
        // Closing uses up the pending flag, so it is set again for each round.
        controller->pendingToBlockade = true;
        controller->ToggleBlockade(true);
        platform::GameObject* train = controller->train.Get();
        ASSERT_NE(train, nullptr);
        platform::Transform& locomotive = train->transform();
        ASSERT_GE(locomotive.childCount(), 3);  // the model and at least two wagons
        const platform::Transform* model = locomotive.Find("Model");
        ASSERT_NE(model, nullptr);
        // The model's whole stretch and shrink cancel out.
        const glm::mat3 m(model->localToWorldMatrix());
        // The columns of the 3x3 part are the model's axes in world space, and their lengths are
        // its scale; 1 on each means full size.
        for (int32_t axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(glm::length(m[axis]), 1.0f, 1e-4f);
        }
        // It leads along the track: its forward (+z) lies along the controller's x.
        EXPECT_NEAR(std::abs(model->forward().x), 1.0f, 1e-4f);
        // Child 0 is the model, so child 1 is the first wagon.
        const platform::Transform& first = locomotive.GetChild(1);
        EXPECT_NEAR(glm::distance(first.position(), locomotive.position()), 18.0f, 1e-3f);
        // On the track line 4.675 m before the crossing's origin, the rails' top.
        const glm::vec3 local = crossing->transform().InverseTransformPoint(locomotive.position());
        EXPECT_NEAR(local.z, -4.675f, 1e-4f);
        EXPECT_NEAR(local.y, 0.165f, 1e-4f);
        controller->ToggleBlockade(false);
    }
}

TEST_F(CrossingContentTest, Closure_LastWagonHasClearedTheRoadBeforeTheBarriersRise) {
    controller->ToggleBlockade(true);
    // Its own reference, taken while the train is there, so the checks after the loop don't depend
    // on the controller's field.
    const platform::Ref<platform::GameObject> train = controller->train;
    while (controller->blockade) {
        // A sixteenth of a second is exact in binary, so the steps add up without rounding drift.
        world.Step(1, 1.0f / 16.0f);
    }
    ASSERT_TRUE(train);
    platform::Transform& locomotive = train->transform();
    const platform::Transform& last = locomotive.GetChild(locomotive.childCount() - 1);
    // Both ends are measured, and by absolute distance, since the train may run either way: an end
    // at x = -16 passes the 15 m limit, one at 14 fails.
    for (const platform::Transform* end :
         {static_cast<const platform::Transform*>(&locomotive), &last}) {
        const glm::vec3 local = crossing->transform().InverseTransformPoint(end->position());
        EXPECT_GT(std::abs(local.x), 9.0f + 6.0f) << "a vehicle's half-length and the road";
    }
}

}  // namespace
