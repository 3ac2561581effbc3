#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "presentation/camera_script.h"
#include "presentation/player_car.h"
#include "support/world.h"

using game::CameraScript;
using platform::GameObject;

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class CameraScriptTest : public testing::Test {
protected:
    void TearDown() override { game::PlayerCar::SetStandIn(nullptr); }

    // The position is set before the component is added, because the script reads its offset at
    // creation: a start of {0, 5, -10} becomes the offset as well.
    CameraScript& MakeCamera(const glm::vec3& start) {
        GameObject& camera = world.scene.CreateObject("Camera");
        camera.transform().SetPosition(start);
        return camera.AddComponent<CameraScript>();
    }
    GameObject& MakeCar(const glm::vec3& position) {
        GameObject& car = world.scene.CreateObject("Car");
        car.transform().SetPosition(position);
        game::PlayerCar::SetStandIn(&car);
        return car;
    }

    platform_test::World world;
};

TEST_F(CameraScriptTest, AtCreation_RegistersTakesItsWorldPositionAsOffsetAndLeavesItsParent) {
    GameObject& rig = world.scene.CreateObject("Rig");
    rig.transform().SetPosition({1.0f, 0.0f, 2.0f});
    GameObject& camera = world.scene.CreateObject("Camera", &rig.transform());
    camera.transform().SetLocalPosition({0.0f, 4.0f, -8.0f});
    camera.transform().SetLocalEulerAngles({15.0f, 0.0f, 0.0f});
    const glm::quat rotation = camera.transform().rotation();

    CameraScript& follower = camera.AddComponent<CameraScript>();

    EXPECT_EQ(CameraScript::Instance.Get(), &follower);
    // Rig {1, 0, 2} plus local {0, 4, -8} gives {1, 4, -6}.
    ExpectNear(follower.offset, {1.0f, 4.0f, -6.0f});
    EXPECT_EQ(camera.transform().parent(), nullptr);
    ExpectNear(camera.transform().position(), {1.0f, 4.0f, -6.0f});
    // q and -q describe the same rotation, so the absolute dot product is compared with 1.
    EXPECT_NEAR(glm::abs(glm::dot(camera.transform().rotation(), rotation)), 1.0f, 1e-5f);
}

TEST_F(CameraScriptTest, WithoutAnyCar_StandsStill) {
    CameraScript& follower = MakeCamera({0.0f, 5.0f, -10.0f});
    world.Step(5);
    ExpectNear(follower.transform().position(), {0.0f, 5.0f, -10.0f});
    ExpectNear(follower.velocity, glm::vec3(0.0f));
    EXPECT_FALSE(follower.followedTransform);
}

TEST_F(CameraScriptTest, NewCar_CameraJumpsToCarPlusOffsetInTheFirstFrame_ThenFollowsSmoothly) {
    CameraScript& follower = MakeCamera({0.0f, 5.0f, -10.0f});
    GameObject& car = MakeCar({10.0f, 0.0f, 50.0f});

    follower.Follow(0.02f);
    EXPECT_EQ(follower.followedTransform.Get(), &car);
    ExpectNear(follower.transform().position(), {10.0f, 5.0f, 40.0f});
    ExpectNear(follower.velocity, glm::vec3(0.0f));

    // The car moves 1 ahead: a = b = 0.02, so the velocity takes 2% of the gap and the
    // camera moves 2% of that.
    car.transform().Translate({0.0f, 0.0f, 1.0f});
    follower.Follow(0.02f);
    ExpectNear(follower.velocity, {0.0f, 0.0f, 0.02f});
    ExpectNear(follower.transform().position(), {10.0f, 5.0f, 40.0004f});

    // Next frame: the velocity blends the remaining gap with what it had.
    follower.Follow(0.02f);
    // The gap is 41 - 40.0004 = 0.9996, so the velocity is 0.019992 + 0.0196 = 0.039592.
    const float velocity = 0.9996f * 0.02f + 0.02f * 0.98f;
    EXPECT_NEAR(follower.velocity.z, velocity, 1e-6f);
    EXPECT_NEAR(follower.transform().position().z, 40.0004f + velocity * 0.02f, 1e-4f);
}

TEST_F(CameraScriptTest, CarOfThePreviousRunDestroyed_NextCarIsJumpedTo) {
    CameraScript& follower = MakeCamera({0.0f, 3.0f, -6.0f});
    GameObject& first = MakeCar({0.0f, 0.0f, 0.0f});
    world.Step();
    world.scene.Destroy(first);
    world.Step();
    EXPECT_FALSE(follower.followedTransform);

    MakeCar({-4.0f, 0.0f, 120.0f});
    world.Step();
    // One ordinary follow step from the jump point: the gap is 0, so nothing moves further
    // than the leftover velocity carries it.
    const glm::vec3 position = follower.transform().position();
    EXPECT_NEAR(position.x, -4.0f, 1e-3f);
    EXPECT_NEAR(position.y, 3.0f, 1e-3f);
    EXPECT_NEAR(position.z, 114.0f, 1e-3f);
}

TEST_F(CameraScriptTest, ZeroTimeStep_NeitherAdaptsNorMoves) {
    CameraScript& follower = MakeCamera({0.0f, 3.0f, -6.0f});
    GameObject& car = MakeCar({0.0f, 0.0f, 0.0f});
    follower.Follow(0.0f);  // the jump happens even at a standstill
    // A velocity and a gap of {5, 0, 5} are both present, so only the zero step can hold the
    // camera: with dt = 0 both shares are 0.
    follower.velocity = {0.0f, 0.0f, 2.0f};
    car.transform().Translate({5.0f, 0.0f, 5.0f});

    follower.Follow(0.0f);
    ExpectNear(follower.velocity, {0.0f, 0.0f, 2.0f});
    ExpectNear(follower.transform().position(), {0.0f, 3.0f, -6.0f});

    // The same standstill through whole frames. The time scale is static, so it goes back to 1
    // before the test ends.
    platform::Time::SetTimeScale(0.0f);
    world.Step(3);
    platform::Time::SetTimeScale(1.0f);
    ExpectNear(follower.transform().position(), {0.0f, 3.0f, -6.0f});
}

struct RateCase {
    float dt;
    float adjustementScale;
    float followSpeed;
    glm::vec3 expectedVelocity;
    glm::vec3 expectedPosition;
};

class CameraRateTest : public CameraScriptTest, public testing::WithParamInterface<RateCase> {};

TEST_P(CameraRateTest, RatesAreClampedToOne) {
    const RateCase& c = GetParam();
    CameraScript& follower = MakeCamera({0.0f, 0.0f, 0.0f});
    GameObject& car = MakeCar({0.0f, 0.0f, 0.0f});
    // Spends the jump at the first sight of the car, so that the measured call below is an
    // ordinary follow step with a gap of {4, 0, 0}.
    follower.Follow(0.0f);
    follower.adjustementScale = c.adjustementScale;
    follower.followSpeed = c.followSpeed;
    follower.velocity = {0.0f, 1.0f, 0.0f};
    car.transform().SetPosition({4.0f, 0.0f, 0.0f});

    follower.Follow(c.dt);
    ExpectNear(follower.velocity, c.expectedVelocity);
    ExpectNear(follower.transform().position(), c.expectedPosition);
}

// With a = min(1, dt * adjustementScale) and b = min(1, dt * followSpeed), the new velocity is a *
// gap + (1 - a) * old and the camera moves b * velocity. First case: 0.5 * 4 = 2 on x, 0.5 * 1 =
// 0.5 on y, and a quarter of each is moved. In the third case dt * adjustementScale is 5;
// unclamped, x would become 20.
INSTANTIATE_TEST_SUITE_P(EdgeCases, CameraRateTest,
                         testing::Values(
                             // a = 0.5, b = 0.25: half the gap blended with half the old velocity.
                             RateCase{0.25f, 2.0f, 1.0f, {2.0f, 0.5f, 0.0f}, {0.5f, 0.125f, 0.0f}},
                             // a reaches 1: the velocity is exactly the gap, the old one forgotten.
                             RateCase{0.5f, 2.0f, 1.0f, {4.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}},
                             RateCase{0.5f, 10.0f, 1.0f, {4.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}},
                             // a and b both reach 1: the camera lands on the target in this frame.
                             RateCase{0.5f, 2.0f, 2.0f, {4.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}},
                             RateCase{0.1f, 20.0f, 50.0f, {4.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}}));

TEST_F(CameraScriptTest, OffsetStaysInWorldAxesWhenTheCarTurns) {
    CameraScript& follower = MakeCamera({0.0f, 3.0f, -6.0f});
    // 100 * 0.02 = 2 is clamped to 1 for both rates, so one Follow lands on the target. An offset
    // turned with the car would put the camera at {-4, 3, 0} instead.
    follower.adjustementScale = 100.0f;
    follower.followSpeed = 100.0f;
    GameObject& car = MakeCar({0.0f, 0.0f, 0.0f});
    follower.Follow(0.02f);
    car.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    car.transform().SetPosition({2.0f, 0.0f, 0.0f});
    follower.Follow(0.02f);
    ExpectNear(follower.transform().position(), {2.0f, 3.0f, -6.0f});
}

}  // namespace
