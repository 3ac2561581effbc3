/*
 * Spawns small hand-made trees of segment nodes in a test world and checks which objects appear,
 * where they stand and which random draws they use. A test queues the draws in the order the spawn
 * will ask for them, spawns below a root object and then inspects the root's direct children. A
 * node with candidates first draws an integer for its own object, then floats for its randomizer,
 * and then come the draws of its child points. The queues therefore pin the order of the steps as
 * well as the results, and a change in that order breaks the tests. The last two tests spawn
 * through a MainSegment, which adds a draw for turning the whole content by 180 degrees.
 */
#include "road/generic_segment.h"

#include <gtest/gtest.h>

#include "platform/object_pool.h"
#include "road/main_segment.h"
#include "road/transform_randomizer.h"
#include "road_fixtures.h"

namespace {

using game::GenericSegment;
using game::Segment;
using game::Subsegment;
using game::SubsegmentMode;

// The object is named after the last part of the id, so "test/spawn/A" spawns objects called "A",
// which is how the tests tell children apart. Asking for the same name again returns the same
// asset, which keeps pointer comparisons valid.
const platform::TemplateAsset& Prefab(std::string_view name) {
    return road_test::EmptyTemplate(std::string("test/spawn/") + std::string(name));
}

GenericSegment Node(std::vector<Segment> possible, SubsegmentMode mode = SubsegmentMode::AND,
                    std::vector<Subsegment> children = {}) {
    GenericSegment node;
    node.possibleSegments = std::move(possible);
    node.subsegmentMode = mode;
    node.Subsegments = std::move(children);
    return node;
}

// Attaching to the root keeps the world pose, which may round the local values a little.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_LT(glm::distance(actual, expected), 1e-5f)
        << actual.x << ", " << actual.y << ", " << actual.z;
}

// The node is passed by pointer, so the tests keep each leaf in a local that outlives the spawn. A
// null pointer makes a point without a node.
Subsegment Child(const glm::vec3& position, const GenericSegment* segment,
                 float chanceToNotSpawn = 0.0f) {
    Subsegment child(position, segment);
    child.chanceToNotSpawn = chanceToNotSpawn;
    return child;
}

class GenericSegmentTest : public ::testing::Test {
protected:
    // Each call creates another root, so a case inside a loop never sees the children of the case
    // before it.
    platform::GameObject& Root() { return road.world.scene.CreateObject("Root"); }
    // Names of the root's direct children, in order.
    static std::vector<std::string> Children(const platform::GameObject& root) {
        // The order matters to the callers: child points are attached before the object of the
        // node that owns them, so a node's own object comes last.
        std::vector<std::string> names;
        for (const platform::Transform* child : root.transform().children()) {
            names.push_back(child->gameObject().name());
        }
        return names;
    }
    // Checks both directions: a mismatch between the draws requested and those queued, and draws
    // that were queued but never requested.
    void ExpectScriptConsumed() {
        EXPECT_FALSE(road.world.random.Mismatch()) << road.world.random.MismatchReport();
        EXPECT_EQ(road.world.random.Remaining(), 0u);
    }

    road_test::RoadWorld road;
    const platform::TemplateAsset& a = Prefab("A");
    const platform::TemplateAsset& b = Prefab("B");
};

TEST_F(GenericSegmentTest, RandomSegment_WalksTheRunningSumOfIntegerWeights) {
    const GenericSegment threeToOne = Node({Segment(&a, 3), Segment(&b, 1)});
    const GenericSegment zeroAndTwo = Node({Segment(&a, 0), Segment(&b, 2)});
    const GenericSegment allZero = Node({Segment(&a, 0), Segment(&b, 0)});
    // The first candidate whose running sum exceeds the draw wins. Weights 3 and 1 give sums 3 and
    // 4, so draws 0 to 2 pick a and 3 picks b. Weights 0 and 2 give sums 0 and 2, so even draw 0
    // skips a. When all weights are zero no sum exceeds the draw and the result is null, yet the
    // draw is still used up.
    const struct {
        const GenericSegment* node;
        int32_t draw;
        const platform::TemplateAsset* expected;
    } cases[] = {{&threeToOne, 0, &a},  {&threeToOne, 1, &a}, {&threeToOne, 2, &a},
                 {&threeToOne, 3, &b},  {&zeroAndTwo, 0, &b}, {&zeroAndTwo, 1, &b},
                 {&allZero, 0, nullptr}};
    for (const auto& c : cases) {
        road.world.random.QueueInt(c.draw);
        EXPECT_EQ(c.node->GetRandomSegment(), c.expected) << "draw " << c.draw;
    }
    ExpectScriptConsumed();
}

TEST_F(GenericSegmentTest, Spawn_TakesAPooledInstanceTagsItAndAttachesItToTheRoot) {
    const GenericSegment node = Node({Segment(&a)});
    platform::GameObject& root = Root();
    root.transform().SetPosition({10, 0, 0});
    // A single candidate is drawn for like any other, so one integer must be queued.
    road.world.random.QueueInt(0);
    platform::GameObject* spawned = node.SpawnSegment(root, root.transform(), {1, 0, 2});
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->sourceTemplate(), &a);
    // The pool's sweep below goes by this tag: a tagged child is taken back and counted as a spare
    // of its template.
    EXPECT_EQ(spawned->tag(), "Poolable");
    EXPECT_EQ(spawned->transform().parent(), &root.transform());
    // The offset is relative to the given transform: root (10, 0, 0) plus (1, 0, 2).
    ExpectNear(spawned->transform().position(), glm::vec3(11, 0, 2));
    road.world.scene.pool().DespawnPoolableChildren(root);
    EXPECT_EQ(road.world.scene.pool().SpareCount(a), 1);
    ExpectScriptConsumed();
}

TEST_F(GenericSegmentTest, EmptyNode_CreatesAnUntaggedObjectThatThePoolDoesNotTakeBack) {
    // Nothing is queued in this test, because a node without candidates has nothing to choose and
    // takes no draw.
    const GenericSegment node = Node({});
    platform::GameObject& root = Root();
    platform::GameObject* spawned = node.SpawnSegment(root, root.transform(), {0, 0, 5});
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->sourceTemplate(), &GenericSegment::SpawnPointTemplate());
    EXPECT_EQ(spawned->tag(), "Untagged");
    road.world.scene.pool().DespawnPoolableChildren(root);
    // Without the pool's tag the object stays attached to the root after the sweep.
    EXPECT_EQ(spawned->transform().parent(), &root.transform());
    ExpectScriptConsumed();
}

TEST_F(GenericSegmentTest, NodeThatYieldsNothing_SpawnsNoChildrenEither) {
    const GenericSegment leaf = Node({Segment(&b)});
    const GenericSegment node =
        Node({Segment(&a, 0)}, SubsegmentMode::AND, {Child({0, 0, 1}, &leaf)});
    platform::GameObject& root = Root();
    // Only the node's own draw is queued. Had the leaf been visited as well, its requests would
    // show up as a mismatch.
    road.world.random.QueueInt(0);
    EXPECT_EQ(node.SpawnSegment(root, root.transform(), {}), nullptr);
    EXPECT_TRUE(Children(root).empty());
    ExpectScriptConsumed();
}

TEST_F(GenericSegmentTest, AndMode_SpawnsEachPointUnlessItsDrawFallsBelowTheChance) {
    const GenericSegment leaf = Node({Segment(&b)});
    // A point spawns when its draw is at least the chance, so equality spawns: 0.5 against 0.5
    // does, 0.49 does not. A chance of 1 therefore still lets a draw of exactly 1.0 through.
    const struct {
        float chance;
        float draw;
        bool spawned;
    } cases[] = {{0.0f, 0.0f, true}, {0.0f, 1.0f, true},   {1.0f, 0.999f, false},
                 {1.0f, 1.0f, true}, {0.5f, 0.49f, false}, {0.5f, 0.5f, true}};
    for (const auto& c : cases) {
        const GenericSegment node =
            Node({}, SubsegmentMode::AND, {Child({0, 0, 1}, &leaf, c.chance)});
        platform::GameObject& root = Root();
        // The chance draw is taken even for a chance of 0. The leaf's integer follows only if the
        // point spawns, so it is queued on that condition.
        road.world.random.QueueFloat(c.draw);
        if (c.spawned) {
            road.world.random.QueueInt(0);
        }
        node.SpawnSegment(root, root.transform(), {});
        // Two children are the leaf's object and the node's own spawn point; one is the spawn
        // point alone.
        EXPECT_EQ(Children(root).size(), c.spawned ? 2u : 1u)
            << "chance " << c.chance << ", draw " << c.draw;
    }
    ExpectScriptConsumed();
}

TEST_F(GenericSegmentTest, AndMode_AnEntryWithoutANodeConsumesNoDraw) {
    const GenericSegment leaf = Node({Segment(&b)});
    const GenericSegment node =
        Node({}, SubsegmentMode::AND, {Child({0, 0, 1}, nullptr), Child({0, 0, 2}, &leaf)});
    platform::GameObject& root = Root();
    // One float and one integer serve two entries, so the entry without a node must be skipped
    // before its chance is drawn.
    road.world.random.QueueFloat(0.3f).QueueInt(0);
    node.SpawnSegment(root, root.transform(), {});
    EXPECT_EQ(Children(root), (std::vector<std::string>{"B", "Spawn point"}));
    ExpectScriptConsumed();
}

TEST_F(GenericSegmentTest, OrMode_SpawnsExactlyTheDrawnPointWhateverItsChance) {
    const GenericSegment leafA = Node({Segment(&a)});
    const GenericSegment leafB = Node({Segment(&b)});
    for (const int32_t index : {0, 1}) {
        const GenericSegment node =
            Node({}, SubsegmentMode::OR,
                 {Child({0, 0, 1}, &leafA, 1.0f), Child({0, 0, 2}, &leafB, 1.0f)});
        platform::GameObject& root = Root();
        // The first integer picks the point and the second is the leaf's own choice. No float is
        // queued: in OR mode the chance is not consulted, and a chance of 1 does not suppress the
        // point.
        road.world.random.QueueInt(index).QueueInt(0);
        node.SpawnSegment(root, root.transform(), {});
        const std::vector<std::string> expected{index == 0 ? "A" : "B", "Spawn point"};
        EXPECT_EQ(Children(root), expected);
    }
    ExpectScriptConsumed();
}

TEST_F(GenericSegmentTest, OrMode_WithoutPointsDrawsNothing_AndAnEmptyEntrySpawnsNothing) {
    const GenericSegment noPoints = Node({}, SubsegmentMode::OR);
    platform::GameObject& first = Root();
    noPoints.SpawnSegment(first, first.transform(), {});
    EXPECT_EQ(Children(first).size(), 1u);
    // An empty list must be recognised before an index is drawn, since there would be no valid
    // range for it.
    EXPECT_EQ(road.world.random.drawCount(), 0u);

    const GenericSegment leaf = Node({Segment(&a)});
    const GenericSegment withEmpty =
        Node({}, SubsegmentMode::OR, {Child({0, 0, 1}, &leaf), Child({0, 0, 2}, nullptr)});
    platform::GameObject& second = Root();
    // An entry without a node still takes part in the draw. Index 1 lands on it, so only the
    // node's own object appears, and no second draw is made.
    road.world.random.QueueInt(1);
    withEmpty.SpawnSegment(second, second.transform(), {});
    EXPECT_EQ(Children(second).size(), 1u);
    ExpectScriptConsumed();
}

TEST_F(GenericSegmentTest, Randomizer_ReplacesTheTemplateScaleAndTurnsWhenAsked) {
    // The template scale of 3 makes replacing and multiplying distinguishable: after a randomizer
    // that draws 1 for each axis the result must be 1, not 3.
    const platform::TemplateAsset& big =
        road_test::Template("test/spawn/Big", {{"name", "Big"}, {"scale", 3}});
    game::TransformRandomizer unit;
    game::TransformRandomizer turning;
    turning.minScaleMultiplier = {0.5f, 1.0f, 2.0f};
    turning.maxScaleMultiplier = {1.5f, 3.0f, 4.0f};
    turning.rotateY = true;
    GenericSegment node = Node({Segment(&big)});

    node.transformRandomizer = &unit;
    platform::GameObject& first = Root();
    // After the candidate's integer come three floats for the x, y and z scale. A fourth, the
    // heading, is requested only when rotateY is set, as in the second half of this test.
    road.world.random.QueueInt(0).QueueFloat(1.0f).QueueFloat(1.0f).QueueFloat(1.0f);
    ExpectNear(node.SpawnSegment(first, first.transform(), {})->transform().localScale(),
               glm::vec3(1.0f));

    node.transformRandomizer = &turning;
    platform::GameObject& second = Root();
    road.world.random.QueueInt(0).QueueFloat(0.75f).QueueFloat(2.0f).QueueFloat(4.0f).QueueFloat(
        90.0f);
    const platform::Transform& turned =
        node.SpawnSegment(second, second.transform(), {})->transform();
    ExpectNear(turned.localScale(), glm::vec3(0.75f, 2.0f, 4.0f));
    EXPECT_NEAR(turned.eulerAngles().y, 90.0f, 1e-3f);
    ExpectScriptConsumed();
}

TEST_F(GenericSegmentTest, Children_ArePlacedFromTheParentsPoseBeforeItIsAttached) {
    game::TransformRandomizer doubling;
    // Equal limits leave 2 as the only scale in range, so the expected position follows from the
    // draws alone.
    doubling.minScaleMultiplier = doubling.maxScaleMultiplier = glm::vec3(2.0f);
    doubling.rotateY = true;
    const GenericSegment leaf = Node({Segment(&b)});
    GenericSegment node = Node({Segment(&a)}, SubsegmentMode::AND, {Child({1, 0, 0}, &leaf)});
    node.transformRandomizer = &doubling;
    platform::GameObject& root = Root();
    root.transform().SetPosition({0, 0, 100});
    // Scale 2, heading 90: the child's local (1, 0, 0) lands 2 units along -z of the parent.
    road.world.random.QueueInt(0).QueueFloat(2.0f).QueueFloat(2.0f).QueueFloat(2.0f).QueueFloat(
        90.0f);
    // These belong to the child point: its chance, then the leaf's candidate.
    road.world.random.QueueFloat(0.5f).QueueInt(0);
    platform::GameObject* parent = node.SpawnSegment(root, root.transform(), {5, 0, 0});
    ASSERT_NE(parent, nullptr);
    // The leaf's object is child 0 because it is attached before its parent object.
    const platform::Transform& child = root.transform().GetChild(0);
    EXPECT_EQ(child.gameObject().name(), "B");
    EXPECT_EQ(child.parent(), &root.transform()) << "every spawned object is a child of the root";
    EXPECT_NEAR(child.position().x, 5.0f, 1e-4f);
    // The parent stands at root (0, 0, 100) plus (5, 0, 0). The child's offset of 1 doubles to 2
    // and points along -z, which gives 100 - 2 = 98.
    EXPECT_NEAR(child.position().z, 98.0f, 1e-4f);
    EXPECT_EQ(parent->transform().parent(), &root.transform());
    ExpectScriptConsumed();
}

// The segment manager sets the root's rotation outright after spawning; what is left of a
// 180-degree turn then is its effect on the content.
TEST_F(GenericSegmentTest, HalfTurn_TurnsContentAboutTheOriginExceptWhatResetsItsRotation) {
    const GenericSegment turned = Node({Segment(&a)});
    GenericSegment kept = Node({Segment(&b)});
    kept.resetRotationAfterSpawn = true;
    GenericSegment top =
        Node({}, SubsegmentMode::AND, {Child({3, 0, 4}, &turned), Child({3, 0, 4}, &kept)});
    // The top node resets its own rotation as well, yet the content below it must still be placed
    // as turned or kept by each leaf's own flag.
    top.resetRotationAfterSpawn = true;
    game::MainSegment segment = road_test::Straight("turning", 20.0f);
    segment.segment = &top;
    segment.allow180Rotation = true;
    // The leading 0 selects the half turn. Each of the two points then takes its chance and its
    // candidate; the top node has no candidates and draws nothing.
    road.world.random.QueueInt(0).QueueFloat(0.5f).QueueInt(0).QueueFloat(0.5f).QueueInt(0);
    platform::GameObject& root = segment.SpawnSegment();
    // Repeats what the segment manager does once a segment is spawned, so the checks below see the
    // poses that remain in play.
    root.transform().SetLocalEulerAngles(glm::vec3(0.0f));
    root.transform().SetPosition({0, 0, 50});

    // From here on these names hide the fixture's templates a and b and mean the spawned objects.
    const platform::GameObject* a = nullptr;
    const platform::GameObject* b = nullptr;
    for (const platform::Transform* child : root.transform().children()) {
        const std::string& name = child->gameObject().name();
        if (name == "A") {
            a = &child->gameObject();
        } else if (name == "B") {
            b = &child->gameObject();
        }
    }
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The authored (3, 0, 4) turned by 180 degrees about the origin is (-3, 0, -4); moving the
    // root to z = 50 makes it (-3, 0, 46). The object that resets its rotation keeps (3, 0, 4) and
    // ends at z = 54.
    EXPECT_NEAR(a->transform().position().x, -3.0f, 1e-4f);
    EXPECT_NEAR(a->transform().position().z, 46.0f, 1e-4f);
    EXPECT_NEAR(a->transform().eulerAngles().y, 180.0f, 1e-3f);
    EXPECT_NEAR(b->transform().position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(b->transform().position().z, 54.0f, 1e-4f);
    // An angle near zero may be reported as 0 or as just under 360. Adding 1 and taking the
    // remainder brings both close to 1.
    EXPECT_NEAR(std::fmod(b->transform().eulerAngles().y + 1.0f, 360.0f), 1.0f, 1e-3f);
    ExpectScriptConsumed();
}

TEST_F(GenericSegmentTest, UnturnedSegment_KeepsEveryContentObjectWhereItWasAuthored) {
    const GenericSegment leaf = Node({Segment(&a)});
    GenericSegment top = Node({}, SubsegmentMode::AND, {Child({3, 0, 4}, &leaf)});
    game::MainSegment segment = road_test::Straight("plain", 20.0f);
    segment.segment = &top;
    segment.allow180Rotation = true;
    // The leading 1 declines the half turn. The draw is made because the segment allows turning,
    // even though nothing turns.
    road.world.random.QueueInt(1).QueueFloat(0.5f).QueueInt(0);
    platform::GameObject& root = segment.SpawnSegment();
    EXPECT_EQ(root.name(), "plain");
    EXPECT_EQ(root.transform().localEulerAngles(), glm::vec3(0.0f));
    ExpectNear(root.transform().GetChild(0).position(), glm::vec3(3, 0, 4));
    ExpectScriptConsumed();
}

}  // namespace
