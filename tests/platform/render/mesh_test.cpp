/*
 * Checks generated geometry: the unit primitives, the library that shares them, and flat ribbons
 * with or without dashes. Primitive tests build a mesh and examine its extent, winding, normals
 * and bounds. Ribbon tests measure the painted area and the facing with two helpers, so they
 * mostly do not depend on how the triangles are laid out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"

using platform::MeshData;
using platform::MeshKind;

namespace {

// low and high are the opposite corners of the box that the mesh must fill exactly.
struct UnitMeshCase {
    MeshKind kind;
    glm::vec3 low;
    glm::vec3 high;
};

class UnitMeshTest : public testing::TestWithParam<UnitMeshCase> {};

// Every triangle of a closed convex mesh winds so that its face normal points away from the
// mesh's inside, agrees with its vertex normals, and the mesh fills its box exactly.
TEST_P(UnitMeshTest, FillsItsUnitBox_WithOutwardWindingAndUnitNormals) {
    const UnitMeshCase& c = GetParam();
    MeshData mesh;
    // 16 is a multiple of four, so a ring starting on an axis has a vertex at each quarter turn
    // and reaches 0.5 on both x and z. Six segments would reach only about 0.433 on one of them.
    platform::meshes::Build(c.kind, 16, mesh);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);

    // Start inside out, so the first vertex replaces both corners.
    glm::vec3 low(1e9f), high(-1e9f);
    for (const platform::MeshVertex& v : mesh.vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    for (int32_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(low[axis], c.low[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(high[axis], c.high[axis], 1e-4f) << "axis " << axis;
    }

    // A reference point on the inner side of every face. A plane has no inside, so a point below
    // it makes up the outward side; wedge and cone narrow towards the top, so theirs sits lower
    // than the centre.
    const glm::vec3 inside = c.kind == MeshKind::Plane ? glm::vec3(0.0f, -1.0f, 0.0f)
                             : c.kind == MeshKind::Wedge || c.kind == MeshKind::Cone
                                 ? glm::vec3(0.0f, -0.2f, 0.0f)
                                 : glm::vec3(0.0f);
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::vec3& a = mesh.vertices[mesh.indices[i]].position;
        const glm::vec3& b = mesh.vertices[mesh.indices[i + 1]].position;
        const glm::vec3& cc = mesh.vertices[mesh.indices[i + 2]].position;
        const glm::vec3 face = glm::cross(b - a, cc - a);
        // A triangle without area has no facing, and its near-zero normal would make the checks
        // below meaningless.
        if (glm::length(face) < 1e-7f) {
            continue;  // the poles of a sphere
        }
        const glm::vec3 centroid = (a + b + cc) / 3.0f;
        // The vector from the inner point to the triangle's middle leads outward, so a positive
        // dot product means outward winding.
        EXPECT_GT(glm::dot(face, centroid - inside), 0.0f) << "triangle " << i / 3;
        EXPECT_GT(glm::dot(face, mesh.vertices[mesh.indices[i]].normal), 0.0f)
            << "triangle " << i / 3;
    }
    // The bounding sphere must hold every vertex; the small margin is for rounding.
    for (const platform::MeshVertex& v : mesh.vertices) {
        EXPECT_LE(glm::distance(v.position, mesh.boundsCenter), mesh.boundsRadius + 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnitMeshTest,
    testing::Values(UnitMeshCase{MeshKind::Box, glm::vec3(-0.5f), glm::vec3(0.5f)},
                    UnitMeshCase{MeshKind::Cylinder, glm::vec3(-0.5f), glm::vec3(0.5f)},
                    UnitMeshCase{MeshKind::Cone, glm::vec3(-0.5f), glm::vec3(0.5f)},
                    UnitMeshCase{MeshKind::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f)},
                    UnitMeshCase{MeshKind::Wedge, glm::vec3(-0.5f), glm::vec3(0.5f)},
                    UnitMeshCase{MeshKind::Plane, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}}));

TEST(MeshTest, WedgeRidgeRunsAlongZAtTheTop) {
    MeshData mesh;
    platform::meshes::Wedge(mesh);
    // Vertices at the top may lie only on x 0, which leaves a ridge along z.
    for (const platform::MeshVertex& v : mesh.vertices) {
        if (v.position.y > 0.49f) {
            EXPECT_NEAR(v.position.x, 0.0f, 1e-6f);
        }
    }
}

TEST(MeshTest, SegmentsSetTheTessellation_OutOfRangeFallsBackOrIsCapped) {
    MeshData coarse, fine, fallback;
    platform::meshes::Cylinder(6, coarse);
    platform::meshes::Cylinder(24, fine);
    platform::meshes::Cylinder(0, fallback);
    // Four triangles per segment: two for the side and one in each cap.
    EXPECT_EQ(coarse.triangleCount(), 6u * 4u);
    EXPECT_EQ(fine.triangleCount(), 24u * 4u);
    // Zero gives the default count, while 500 below is cut to the maximum of 64.
    EXPECT_EQ(fallback.triangleCount(),
              static_cast<size_t>(platform::meshes::kDefaultSegments) * 4u);
    EXPECT_EQ(platform::meshes::ClampSegments(500), 64);
}

TEST(MeshLibraryTest, SharesOneMeshPerKindAndTessellation) {
    platform::MeshLibrary& library = platform::MeshLibrary::Instance();
    const int32_t box = library.Primitive(MeshKind::Box, 0);
    EXPECT_EQ(library.Primitive(MeshKind::Box, 12), box) << "a box has no tessellation";
    const int32_t cone = library.Primitive(MeshKind::Cone, 8);
    EXPECT_EQ(library.Primitive(MeshKind::Cone, 8), cone);
    EXPECT_NE(library.Primitive(MeshKind::Cone, 9), cone);
    // Zero and the default count written out must lead to the same entry, or one shape would be
    // stored twice.
    EXPECT_EQ(library.Primitive(MeshKind::Cone, 0),
              library.Primitive(MeshKind::Cone, platform::meshes::kDefaultSegments));
}

// Half the length of the cross product is a triangle's area. Overlapping triangles count twice, so
// a matching sum speaks against overlaps as well as holes.
float Area(const MeshData& mesh) {
    float area = 0.0f;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::vec3& a = mesh.vertices[mesh.indices[i]].position;
        const glm::vec3& b = mesh.vertices[mesh.indices[i + 1]].position;
        const glm::vec3& c = mesh.vertices[mesh.indices[i + 2]].position;
        area += 0.5f * glm::length(glm::cross(b - a, c - a));
    }
    return area;
}

// Zero is let through so that triangles without area do not fail; only a downward face does.
void ExpectFacesUp(const MeshData& mesh) {
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::vec3& a = mesh.vertices[mesh.indices[i]].position;
        const glm::vec3& b = mesh.vertices[mesh.indices[i + 1]].position;
        const glm::vec3& c = mesh.vertices[mesh.indices[i + 2]].position;
        EXPECT_GE(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3;
    }
}

TEST(RibbonTest, StraightRibbon_CoversWidthTimesLength_LiftedAboveItsPoints) {
    const std::vector<glm::vec3> points = {{0, 1, 0}, {0, 1, 4}, {0, 1, 10}};
    MeshData mesh;
    platform::meshes::Ribbon({points, 3.0f, {}, 0.05f}, mesh);
    // 3 wide by 10 long is 30. The middle point lies on the straight line and must not change the
    // area.
    EXPECT_NEAR(Area(mesh), 30.0f, 1e-3f);
    ExpectFacesUp(mesh);
    for (const platform::MeshVertex& v : mesh.vertices) {
        EXPECT_NEAR(v.position.y, 1.05f, 1e-6f);
        EXPECT_NEAR(std::abs(v.position.x), 1.5f, 1e-5f);
    }
}

TEST(RibbonTest, KeepsItsWidthRoundABend) {
    // A right-angle turn: the joint's miter keeps both legs 2 wide.
    const std::vector<glm::vec3> points = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    MeshData mesh;
    platform::meshes::Ribbon({points, 2.0f, {}, 0.0f}, mesh);
    // One left and right pair per point, so the joint's single pair, vertices 2 and 3, is shared
    // by both legs. Across the 45 degree miter it is 2 / cos 45, about 2.83 apart.
    ASSERT_EQ(mesh.vertices.size(), 6u);
    EXPECT_NEAR(glm::distance(mesh.vertices[2].position, mesh.vertices[3].position),
                2.0f * std::sqrt(2.0f), 1e-4f);
    ExpectFacesUp(mesh);
}

// dash.x is the painted length and dash.y the gap after it; paintedLength is the sum over all
// dashes, including a last one cut short.
struct DashCase {
    float length;
    glm::vec2 dash;
    int32_t dashes;
    float paintedLength;
};

class RibbonDashTest : public testing::TestWithParam<DashCase> {};

TEST_P(RibbonDashTest, DashesStartAtTheFirstPointAndStopAtTheLast) {
    const DashCase& c = GetParam();
    // Points every 2.5 m, so some dashes span a joint.
    std::vector<glm::vec3> points;
    // The small margin keeps the end point in, so length has to be a multiple of 2.5 for the
    // ribbon to reach it.
    for (float z = 0.0f; z < c.length + 1e-3f; z += 2.5f) {
        points.push_back({0.0f, 0.0f, z});
    }
    MeshData mesh;
    platform::meshes::Ribbon({points, 0.2f, c.dash, 0.0f}, mesh);
    EXPECT_NEAR(Area(mesh), 0.2f * c.paintedLength, 1e-3f);
    // Count painted stretches along the centre line.
    int32_t dashes = 0;
    bool inDash = false;
    // Samples start just off zero to stay clear of the dash edges, and steps of 0.05 are far
    // shorter than any dash or gap used here.
    for (float z = 0.01f; z < c.length; z += 0.05f) {
        bool covered = false;
        for (size_t i = 0; i < mesh.indices.size() && !covered; i += 3) {
            float zs[3];
            for (int32_t k = 0; k < 3; ++k) zs[k] = mesh.vertices[mesh.indices[i + k]].position.z;
            // The ribbon runs straight along z, so a triangle's z range is enough to tell whether
            // it covers the sample.
            covered = z >= std::min({zs[0], zs[1], zs[2]}) && z <= std::max({zs[0], zs[1], zs[2]});
        }
        // Count only the change from gap to paint, so a dash built from several triangles across a
        // joint is still one.
        dashes += covered && !inDash ? 1 : 0;
        inDash = covered;
    }
    EXPECT_EQ(dashes, c.dashes);
    ExpectFacesUp(mesh);
}

// In the second case dashes cover 0 to 3, 5 to 8 and 10 to 12.5: three of them, 8.5 painted, the
// last one stopped by the end of the line.
INSTANTIATE_TEST_SUITE_P(Patterns, RibbonDashTest,
                         testing::Values(DashCase{10.0f, {3.0f, 2.0f}, 2, 6.0f},
                                         DashCase{12.5f, {3.0f, 2.0f}, 3, 8.5f},
                                         DashCase{10.0f, {1.0f, 4.0f}, 2, 2.0f}));

TEST(RibbonTest, TooFewDistinctPointsGiveNoGeometry) {
    // The second point is only 0.0001 away and the third is straight above the first, so nothing
    // gives the ribbon a direction along the ground.
    const std::vector<glm::vec3> one = {{0, 0, 0}, {0, 0, 0.0001f}, {0, 3, 0}};
    MeshData mesh;
    platform::meshes::Ribbon({one, 1.0f, {}, 0.0f}, mesh);
    EXPECT_TRUE(mesh.indices.empty());
}

}  // namespace
