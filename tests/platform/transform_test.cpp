/*
 * Pins down the conventions and the bookkeeping of Transform. Angles are in degrees, forward is +z
 * and right is +x before any turn, and a local matrix is position times rotation times scale. The
 * tests change local values, world values and parents, then compare the poses read back with
 * numbers worked out by hand or, in the random test, with matrices rebuilt from the local values
 * alone. Comparisons carry a tolerance because the results are floating-point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/random.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "support/names.h"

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
    // The roll takes right from +x to +y, and the yaw about y leaves it there; forward is
    // untouched by the roll and goes from +z to +x with the yaw. The other way round, right would
    // end at -z.
    ExpectNear(t.right(), glm::vec3(0, 1, 0));
    ExpectNear(t.forward(), glm::vec3(1, 0, 0));
}

TEST(TransformTest, EulerRoundTripsThroughQuaternion) {
    // These angles already lie in [0, 360) and keep pitch away from 90 and 270, so the numbers
    // themselves must come back.
    const glm::vec3 cases[] = {{0, 0, 0},     {10, 20, 30},  {0, 270, 0},  {350, 45, 10},
                               {45, 135, 225}, {80, 300, 5}, {0, 359.5f, 0}};
    for (const glm::vec3& euler : cases) {
        const glm::vec3 back = EulerFromQuat(QuatFromEuler(euler));
        ExpectNear(back, euler, 1e-2f);
        // Same rotation, not only the same numbers.
        const glm::quat a = QuatFromEuler(euler);
        const glm::quat b = QuatFromEuler(back);
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
    }
    // At and near gimbal lock the angles differ, but the rotation is the same.
    for (const glm::vec3& euler : {glm::vec3(90, 30, 20), glm::vec3(-90, 30, 20),
                                   glm::vec3(89.9f, 200, 70), glm::vec3(270.05f, 10, 300)}) {
        // With pitch at 90 or -90, yaw and roll turn about the same axis, so only their
        // combination can be recovered from the quaternion.
        const glm::quat locked = QuatFromEuler(euler);
        EXPECT_NEAR(std::abs(glm::dot(locked, QuatFromEuler(EulerFromQuat(locked)))), 1.0f, 1e-5f)
            << euler.x;
    }
    // Angles come back in [0, 360).
    ExpectNear(EulerFromQuat(QuatFromEuler(glm::vec3(-30, -90, -10))), glm::vec3(330, 270, 350),
               1e-2f);
    ExpectNear(EulerFromQuat(QuatFromEuler(glm::vec3(0, 720.5f, 0))), glm::vec3(0, 0.5f, 0), 1e-2f);
}

TEST(TransformTest, PointsTransformBothWaysThroughAHierarchy) {
    platform::Scene scene;
    platform::Transform& parent = scene.CreateObject("p").transform();
    platform::Transform& child = scene.CreateObject("c", &parent).transform();
    parent.SetLocalPosition(glm::vec3(10, 0, 0));
    parent.SetLocalEulerAngles(glm::vec3(0, 90, 0));
    parent.SetLocalScale(glm::vec3(2));
    child.SetLocalPosition(glm::vec3(0, 0, 1));
    // The parent's scale comes first, then its turn, then its position: (0, 0, 1) becomes (0, 0,
    // 2), then (2, 0, 0), then (12, 0, 0).
    ExpectNear(child.position(), glm::vec3(12, 0, 0));
    ExpectNear(parent.TransformPoint(glm::vec3(0, 1, 1)), glm::vec3(12, 2, 0));
    ExpectNear(parent.InverseTransformPoint(glm::vec3(12, 2, 0)), glm::vec3(0, 1, 1));
    ExpectNear(child.forward(), glm::vec3(1, 0, 0));
    // Moving the parent moves the child's cached world pose too.
    parent.SetLocalPosition(glm::vec3(0, 5, 0));
    ExpectNear(child.position(), glm::vec3(2, 5, 0));
    child.SetPosition(glm::vec3(0, 5, 4));
    // Seen from the parent's position the target is at (0, 0, 4); undoing the yaw gives (-4, 0,
    // 0), and undoing the scale (-2, 0, 0).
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
    // This local position was worked out when the world pose was kept, and the two later moves
    // left it alone: (1, 2, 3) is (-4, 2, 3) away from a, and undoing the yaw gives (-3, 2, -4).
    ExpectNear(item.localPosition(), glm::vec3(-3, 2, -4), 1e-4f);
    EXPECT_EQ(a.childCount(), 1);
    EXPECT_EQ(b.childCount(), 0);
    // A parent cannot become its own descendant's child.
    a.SetParent(&item);
    // The call has no effect; a cycle would have no root, and a walk up the parents would not end.
    EXPECT_EQ(a.parent(), nullptr);
}

void ExpectSameMatrix(const glm::mat4& actual, const glm::mat4& expected, float tolerance = 1e-4f) {
    for (int column = 0; column < 4; ++column) {
        ExpectNear(glm::vec3(actual[column]), glm::vec3(expected[column]), tolerance);
    }
}

TEST(TransformTest, ReparentingKeepsTheWorldPoseUnderUnevenlyScaledTurnedParents) {
    struct Case {
        glm::vec3 parentEuler;
        glm::vec3 parentScale;
        glm::vec3 childEuler;  // world
        glm::vec3 childScale;  // world, along the child's own axes
    };
    // The child is turned against its new parent by right angles, so its axes lie along the
    // parent's and the world pose can be kept exactly.
    const Case cases[] = {{{0, 30, 0}, {2, 1, 1}, {0, 120, 0}, {1, 1, 1}},
                          {{0, 0, 0}, {1, 1, 4}, {0, 90, 0}, {1, 2, 3}},
                          {{90, 0, 0}, {3, 1, 0.5f}, {0, 0, 90}, {1, 1, 1}},
                          {{0, 45, 0}, {-2, 1, 1}, {0, 45, 0}, {1, 1, 1}}};
    // In the first case the child is turned 90 degrees against the parent, so its z axis lies
    // along the parent's x, which is stretched by 2, and its local z scale has to be 0.5 to keep a
    // world scale of 1. The last parent is mirrored, so the child's local matrix has to mirror
    // back.
    for (const Case& c : cases) {
        platform::Scene scene;
        platform::Transform& parent = scene.CreateObject("parent").transform();
        parent.SetLocalPosition(glm::vec3(3, 0, -2));
        parent.SetLocalEulerAngles(c.parentEuler);
        parent.SetLocalScale(c.parentScale);
        platform::Transform& child = scene.CreateObject("child").transform();
        child.SetLocalPosition(glm::vec3(1, 2, 3));
        child.SetLocalEulerAngles(c.childEuler);
        child.SetLocalScale(c.childScale);
        const glm::mat4 before = child.localToWorldMatrix();
        child.SetParent(&parent, true);
        ExpectSameMatrix(child.localToWorldMatrix(), before);
        child.SetParent(nullptr, true);
        ExpectSameMatrix(child.localToWorldMatrix(), before);
    }
}

// Rebuilds the world matrix by walking up to the root with local values only, so it cannot repeat
// an error of the cache under test.
glm::mat4 ComposedFromLocals(const platform::Transform& t) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                            glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1.0f), t.localScale());
    return t.parent() != nullptr ? ComposedFromLocals(*t.parent()) * local : local;
}

TEST(TransformTest, CachedWorldMatricesStayTrueThroughEveryKindOfChange) {
    // Random changes to a small forest, each followed by reading every world matrix, so a
    // stale cache anywhere below a changed node shows at once.
    platform::Scene scene;
    platform::SeededRandom random(5);
    std::vector<platform::Transform*> nodes;
    for (int i = 0; i < 8; ++i) {
        // The first two nodes are roots and each later one hangs below an earlier one. Range
        // leaves out its upper bound, so the index stays inside the list.
        platform::Transform* parent =
            i < 2 ? nullptr : nodes[static_cast<size_t>(random.Range(0, i))];
        nodes.push_back(&scene.CreateObject(platform_test::Numbered("n", i), parent).transform());
    }
    auto anyVector = [&](float low, float high) {
        return glm::vec3(random.Range(low, high), random.Range(low, high), random.Range(low, high));
    };
    for (int step = 0; step < 300; ++step) {
        platform::Transform& t = *nodes[static_cast<size_t>(random.Range(0, 8))];
        switch (random.Range(0, 7)) {
            case 0:
                t.SetLocalPosition(anyVector(-5, 5));
                break;
            case 1:
                t.SetLocalEulerAngles(anyVector(0, 360));
                break;
            case 2:
                t.SetLocalScale(anyVector(0.5f, 2));
                break;
            case 3:
                t.SetPosition(anyVector(-5, 5));
                break;
            case 4:
                t.RotateAround(anyVector(-1, 1), glm::vec3(0, 1, 0), random.Range(0.0f, 90.0f));
                break;
            case 5:
                // The drawn parent may be the node itself or one of its descendants, so this also
                // covers moves that would close a cycle.
                t.SetParent(nodes[static_cast<size_t>(random.Range(0, 8))],
                            random.Range(0, 2) == 0);
                break;
            default:
                t.SetParent(nullptr, random.Range(0, 2) == 0);
                break;
        }
        for (const platform::Transform* node : nodes) {
            ExpectSameMatrix(node->localToWorldMatrix(), ComposedFromLocals(*node), 1e-3f);
        }
        // The checks above do not stop the test, so it ends here at the first bad step instead of
        // repeating the failure for the rest of the run.
        if (testing::Test::HasFailure()) {
            FAIL() << "after step " << step;
        }
    }
}

TEST(TransformTest, RotateAroundAPointMovesAndTurns) {
    platform::Scene scene;
    platform::Transform& t = scene.CreateObject("t").transform();
    t.SetPosition(glm::vec3(0, 0, 10));
    t.RotateAround(glm::vec3(0, 0, 0), glm::vec3(0, 1, 0), 180.0f);
    ExpectNear(t.position(), glm::vec3(0, 0, -10));
    ExpectNear(t.forward(), glm::vec3(0, 0, -1));
    t.RotateAround(glm::vec3(0, 0, -5), glm::vec3(0, 1, 0), 90.0f);
    // The offset from the pivot is (0, 0, -5), which a turn of 90 degrees takes to (-5, 0, 0).
    ExpectNear(t.position(), glm::vec3(-5, 0, -5));
}

}  // namespace
