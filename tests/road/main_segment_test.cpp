/*
 * Checks the geometry queries on lane paths and the weighted choice of the next segment, using
 * small segments made by hand. The geometry tests read length, heading and points of a section
 * given by path and section number, including sections that are vertical or have no length. The
 * successor tests need a RoadWorld, because a weight depends on the type modifiers held by its
 * segment manager. They queue the float the choice will draw and compare the template that comes
 * back.
 */
#include "road/main_segment.h"

#include <gtest/gtest.h>

#include "road/segment_manager.h"
#include "road_fixtures.h"

namespace {

using game::MainSegment;
using game::NextSegment;
using game::SegmentType;

MainSegment OneSection(const glm::vec3& from, const glm::vec3& to) {
    MainSegment segment;
    segment.Path.emplace_back(std::vector<glm::vec3>{from, to});
    return segment;
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(MainSegmentTest, CorrectPath_ClampsToTheLanePathsThatExist) {
    const MainSegment segment = road_test::Straight("two lanes", 40.0f);
    // The fixture has paths 0 and 1, so anything lower becomes 0 and anything higher becomes 1.
    // The extreme integers make sure no arithmetic on the index can overflow on the way.
    const struct {
        int32_t given;
        int32_t expected;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {5, 1}, {INT32_MIN, 0}, {INT32_MAX, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(segment.CorrectPath(c.given), c.expected) << "path " << c.given;
    }
}

TEST(MainSegmentTest, PointOnSection_MovesAlongTheSectionAndExtrapolatesBeyondIt) {
    const MainSegment segment = OneSection({0, 0, 0}, {3, 0, 4});
    EXPECT_FLOAT_EQ(segment.GetLengthOfSection(0, 0), 5.0f);
    // The section is a 3-4-5 triangle with direction (0.6, 0, 0.8), so 2.5 units along it is (1.5,
    // 0, 2). Distances are not clamped: 10 runs past the end and -5 goes back before the start.
    const struct {
        float distance;
        glm::vec3 expected;
    } cases[] = {{0.0f, {0, 0, 0}},
                 {2.5f, {1.5f, 0, 2}},
                 {5.0f, {3, 0, 4}},
                 {10.0f, {6, 0, 8}},
                 {-5.0f, {-3, 0, -4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        ExpectNear(segment.GetPointOnSection(0, 0, c.distance), c.expected);
    }
    // Without a distance the query returns the start of the section.
    ExpectNear(segment.GetPointOnSection(0, 0), {0, 0, 0});
}

TEST(MainSegmentTest, SectionAngle_IsTheHeadingOfTheSectionInTheHorizontalPlane) {
    // Heading 0 is +z and grows towards +x, within -180 to 180. Height is ignored: (2, 5, 2) has
    // the same 45 degrees as (1, 0, 1), and a purely vertical section falls back to 0.
    const struct {
        glm::vec3 to;
        float heading;
    } cases[] = {{{0, 0, 1}, 0.0f},    {{1, 0, 0}, 90.0f}, {{0, 0, -1}, 180.0f},
                 {{-1, 0, 0}, -90.0f}, {{1, 0, 1}, 45.0f}, {{-1, 0, -1}, -135.0f},
                 {{0, 7, 0}, 0.0f},    {{2, 5, 2}, 45.0f}};
    for (const auto& c : cases) {
        const MainSegment segment = OneSection({0, 0, 0}, c.to);
        const glm::vec3 angle = segment.GetSectionAngle(0, 0);
        EXPECT_NEAR(angle.y, c.heading, 1e-4f) << c.to.x << "," << c.to.y << "," << c.to.z;
        // Pitch and roll stay exactly zero even on a sloping section.
        EXPECT_EQ(angle.x, 0.0f);
        EXPECT_EQ(angle.z, 0.0f);
    }
}

TEST(MainSegmentTest, VerticalSection_HasHeadingZeroAndTheHeightAsLength) {
    const MainSegment segment = OneSection({2, 1, 3}, {2, 4, 3});
    EXPECT_FLOAT_EQ(segment.GetLengthOfSection(0, 0), 3.0f);
    EXPECT_EQ(segment.GetSectionAngle(0, 0).y, 0.0f);
    // Movement still follows the full direction in space: height 1 plus 2 units upward is 3.
    ExpectNear(segment.GetPointOnSection(0, 0, 2.0f), {2, 3, 3});
}

TEST(MainSegmentTest, DegenerateSection_YieldsItsStartForEveryDistance) {
    // Both points coincide, so there is no direction to normalise. Dividing by the zero length
    // would turn the position into NaN.
    const MainSegment segment = OneSection({1, 2, 3}, {1, 2, 3});
    EXPECT_EQ(segment.GetLengthOfSection(0, 0), 0.0f);
    EXPECT_EQ(segment.GetSectionAngle(0, 0).y, 0.0f);
    for (const float distance : {0.0f, 1.0f, -4.0f, 100.0f}) {
        ExpectNear(segment.GetPointOnSection(0, 0, distance), {1, 2, 3});
    }
}

TEST(MainSegmentTest, Sections_AreAddressedByPathAndNumber) {
    MainSegment segment;
    segment.Path.emplace_back(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    segment.Path.emplace_back(std::vector<glm::vec3>{{5, 0, 0}, {5, 0, 4}});
    EXPECT_FLOAT_EQ(segment.GetLengthOfSection(0, 1), 10.0f);
    EXPECT_FLOAT_EQ(segment.GetSectionAngle(0, 1).y, 90.0f);
    // Section 1 of path 0 runs from (0, 0, 10) to (10, 0, 10), so 4 units along it changes only x.
    ExpectNear(segment.GetPointOnSection(0, 1, 4.0f), {4, 0, 10});
    ExpectNear(segment.GetPointOnSection(1, 0, 1.0f), {5, 0, 1});
    EXPECT_EQ(segment.PointCount(0), 3);
    EXPECT_EQ(segment.PointCount(1), 2);
}

class SuccessorTest : public ::testing::Test {
protected:
    road_test::RoadWorld road;
    // The successor entries point at these members, which live as long as the fixture.
    MainSegment from = road_test::Straight("from", 40.0f);
    MainSegment first = road_test::Straight("first", 40.0f);
    MainSegment second = road_test::Straight("second", 40.0f);
};

TEST_F(SuccessorTest, Weight_IsTheTypeModifierTimesTheEntryWeight) {
    first.segmentType = SegmentType::right;
    road.manager->segmentTypeModifiers[static_cast<size_t>(SegmentType::right)] = 0.5f;
    EXPECT_FLOAT_EQ(NextSegment(&first, 3).GetWeight(), 1.5f);
    EXPECT_FLOAT_EQ(NextSegment(&first, 0).GetWeight(), 0.0f);
    // An entry without an explicit weight counts as 1, leaving the bare modifier of 0.5.
    EXPECT_FLOAT_EQ(NextSegment(&first).GetWeight(), 0.5f);
    // A negative modifier is passed through and not clamped to zero: -0.25 times 2 is -0.5.
    road.manager->segmentTypeModifiers[static_cast<size_t>(SegmentType::right)] = -0.25f;
    EXPECT_FLOAT_EQ(NextSegment(&first, 2).GetWeight(), -0.5f);
}

TEST_F(SuccessorTest, WeightedDraw_TakesTheFirstRunningSumAboveTheDraw) {
    from.nextPossibleMainSegments = {NextSegment(&first, 2), NextSegment(&second, 2)};
    // Weights 2 and 2 give running sums 2 and 4. A sum must be strictly greater than the draw, so
    // 2.0 already belongs to the second entry, and 4.0, equal to the total, finds none.
    const struct {
        float draw;
        const MainSegment* expected;
    } cases[] = {
        {0.0f, &first}, {1.999f, &first}, {2.0f, &second}, {3.5f, &second}, {4.0f, nullptr}};
    for (const auto& c : cases) {
        road.world.random.QueueFloat(c.draw);
        EXPECT_EQ(from.GetRandomNextSegment(), c.expected) << "draw " << c.draw;
    }
    EXPECT_FALSE(road.world.random.Mismatch()) << road.world.random.MismatchReport();
}

TEST_F(SuccessorTest, WeightedDraw_UsesTheModifiersAsTheyStand) {
    second.segmentType = SegmentType::rails;
    from.nextPossibleMainSegments = {NextSegment(&first, 1), NextSegment(&second, 4)};
    // Changed after the entries were built, which shows that weights are computed at the time of
    // the draw and not stored with the entry.
    road.manager->segmentTypeModifiers[static_cast<size_t>(SegmentType::rails)] = 0.25f;
    // Weights 1 and 1: a draw of 1.5 lies beyond the first running sum.
    road.world.random.QueueFloat(1.5f);
    EXPECT_EQ(from.GetRandomNextSegment(), &second);
    // The second entry now adds nothing, so the sum stays at 1 and a draw of 1.0 exceeds no
    // entry's share.
    road.manager->segmentTypeModifiers[static_cast<size_t>(SegmentType::rails)] = 0.0f;
    road.world.random.QueueFloat(1.0f);
    EXPECT_EQ(from.GetRandomNextSegment(), nullptr) << "a draw at the sum yields none";
    EXPECT_FALSE(road.world.random.Mismatch()) << road.world.random.MismatchReport();
}

TEST_F(SuccessorTest, EmptySuccessorList_YieldsNone) {
    // Even the lowest draw finds no running sum above it when there are no entries.
    road.world.random.QueueFloat(0.0f);
    EXPECT_EQ(from.GetRandomNextSegment(), nullptr);
}

}  // namespace
