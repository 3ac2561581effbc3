#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene.h"
#include "platform/transform.h"

using platform::EulerFromQuat;
using platform::QuatFromEuler;

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(TransformTest, YawFacesSinCos_AndZThenXThenYOrder) {
    platform::Scene scene;
    platform::Transform& t = scene.CreateObject("t").transform();
    struct Case {
        float yaw;
        glm::vec3 forward;
    };
    for (const Case& c : {Case{0, {0, 0, 1}}, Case{90, {1, 0, 0}}, Case{180, {0, 0, -1}},
                          Case{-90, {-1, 0, 0}}, Case{30, {0.5f, 0, 0.8660254f}}}) {
        t.SetEulerAngles(glm::vec3(0, c.yaw, 0));
        ExpectNear(t.forward(), c.forward);
    }
    // Pitch applied before yaw: pitch 90 points forward straight down, whatever the yaw.
    t.SetEulerAngles(glm::vec3(90, 90, 0));
    ExpectNear(t.forward(), glm::vec3(0, -1, 0));
    // Roll is applied first, so it turns the right vector about the original forward axis.
    t.SetEulerAngles(glm::vec3(0, 90, 90));
    ExpectNear(t.right(), glm::vec3(0, 1, 0));
    ExpectNear(t.forward(), glm::vec3(1, 0, 0));
}

TEST(TransformTest, EulerRoundTripsThroughQuaternion) {
    const glm::vec3 cases[] = {{0, 0, 0},     {10, 20, 30},  {0, 270, 0},  {350, 45, 10},
                               {45, 135, 225}, {80, 300, 5}, {0, 359.5f, 0}};
    for (const glm::vec3& euler : cases) {
        const glm::vec3 back = EulerFromQuat(QuatFromEuler(euler));
        ExpectNear(back, euler, 1e-2f);
        // Same rotation, not only the same numbers.
        const glm::quat a = QuatFromEuler(euler);
        const glm::quat b = QuatFromEuler(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
    }
    // Gimbal lock still gives an equivalent rotation.
    const glm::quat locked = QuatFromEuler(glm::vec3(90, 30, 20));
    EXPECT_NEAR(std::abs(glm::dot(locked, QuatFromEuler(EulerFromQuat(locked)))), 1.0f, 1e-4f);
}

TEST(TransformTest, PointsTransformBothWaysThroughAHierarchy) {
    platform::Scene scene;
    platform::Transform& parent = scene.CreateObject("p").transform();
    platform::Transform& child = scene.CreateObject("c", &parent).transform();
    parent.SetLocalPosition(glm::vec3(10, 0, 0));
    parent.SetLocalEulerAngles(glm::vec3(0, 90, 0));
    parent.SetLocalScale(glm::vec3(2));
    child.SetLocalPosition(glm::vec3(0, 0, 1));
    ExpectNear(child.position(), glm::vec3(12, 0, 0));
    ExpectNear(parent.TransformPoint(glm::vec3(0, 1, 1)), glm::vec3(12, 2, 0));
    ExpectNear(parent.InverseTransformPoint(glm::vec3(12, 2, 0)), glm::vec3(0, 1, 1));
    ExpectNear(child.forward(), glm::vec3(1, 0, 0));
    // Moving the parent moves the child's cached world pose too.
    parent.SetLocalPosition(glm::vec3(0, 5, 0));
    ExpectNear(child.position(), glm::vec3(2, 5, 0));
    child.SetPosition(glm::vec3(0, 5, 4));
    ExpectNear(child.localPosition(), glm::vec3(-2, 0, 0));
}

TEST(TransformTest, ReparentingKeepsOrDropsTheWorldPose) {
    platform::Scene scene;
    platform::Transform& a = scene.CreateObject("a").transform();
    platform::Transform& b = scene.CreateObject("b").transform();
    platform::Transform& item = scene.CreateObject("item").transform();
    a.SetLocalPosition(glm::vec3(5, 0, 0));
    a.SetLocalEulerAngles(glm::vec3(0, 90, 0));
    item.SetLocalPosition(glm::vec3(1, 2, 3));

    item.SetParent(&a, true);
    ExpectNear(item.position(), glm::vec3(1, 2, 3));
    ExpectNear(item.eulerAngles(), glm::vec3(0, 0, 0), 1e-3f);

    item.SetParent(&b, false);
    ExpectNear(item.position(), item.localPosition());
    item.SetParent(&a, false);
    ExpectNear(item.localPosition(), glm::vec3(-3, 2, -4), 1e-4f);
    EXPECT_EQ(a.childCount(), 1);
    EXPECT_EQ(b.childCount(), 0);
    // A parent cannot become its own descendant's child.
    a.SetParent(&item);
    EXPECT_EQ(a.parent(), nullptr);
}

TEST(TransformTest, RotateAroundAPointMovesAndTurns) {
    platform::Scene scene;
    platform::Transform& t = scene.CreateObject("t").transform();
    t.SetPosition(glm::vec3(0, 0, 10));
    t.RotateAround(glm::vec3(0, 0, 0), glm::vec3(0, 1, 0), 180.0f);
    ExpectNear(t.position(), glm::vec3(0, 0, -10));
    ExpectNear(t.forward(), glm::vec3(0, 0, -1));
    t.RotateAround(glm::vec3(0, 0, -5), glm::vec3(0, 1, 0), 90.0f);
    ExpectNear(t.position(), glm::vec3(-5, 0, -5));
}

}  // namespace
