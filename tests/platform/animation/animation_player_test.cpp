/*
 * Checks how an animation player poses a small object tree and how faults in animation JSON are
 * reported. The fixture writes a door animation to a temporary folder, parses it back through a
 * content loader and hands the set to a player on the door object. The tests then call Play, step
 * the world and read the poses of the leaf and handle below the door. A second group parses faulty
 * texts the same way and compares the file and pointer carried by the error, and the last test
 * samples the crossing barrier animation from the shared library.
 */
#include "platform/animation/animation_player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/animation/animation_set.h"
#include "platform/content_loader.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "support/world.h"

namespace {

using platform::AnimationSet;
using platform::ContentError;

// Animation files written to a folder of their own.
class AnimationFiles {
public:
    // The folder name includes the running test's name, so an object of this type can only be made
    // while a test runs; outside one, current_test_info() is null.
    AnimationFiles()
        : root_(std::filesystem::temp_directory_path() /
                ("roadwise_animations_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          loader_(root_) {
        std::filesystem::create_directories(root_ / "animations");
    }
    ~AnimationFiles() {
        std::error_code ignored;
        // Passing an error code keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(root_, ignored);
    }
    std::unique_ptr<AnimationSet> Parse(const std::string& json) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before Parse opens the file. A later call overwrites the same test.json.
        std::ofstream(root_ / "animations" / "test.json") << json;
        return AnimationSet::Parse("animations/test", loader_);
    }

private:
    // Must stay declared before loader_, which is built from it.
    std::filesystem::path root_;
    platform::ContentLoader loader_;
};

// The leaf opens at 45 degrees per second for 2 s, while the handle's track ends at 1 s, half-way
// through the state. Close begins at the angle where Open ends.
constexpr const char* kDoor = R"({"states": [
    {"name": "Open", "length": 2, "tracks": [
        {"path": "Leaf", "property": "localRotation",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 90, 0]}]},
        {"path": "Leaf/Handle", "property": "localPosition",
         "keys": [{"time": 0, "value": [0, 1, 0]}, {"time": 1, "value": [0, 2, 0]}]}]},
    {"name": "Close", "length": 1, "tracks": [
        {"path": "Leaf", "property": "localRotation",
         "keys": [{"time": 0, "value": [0, 90, 0]}, {"time": 1, "value": [0, 0, 0]}]}]}]})";

class AnimationPlayerTest : public ::testing::Test {
protected:
    AnimationPlayerTest() : set(files.Parse(kDoor)) {
        platform::GameObject& door = world.scene.CreateObject("Door");
        leaf = &world.scene.CreateObject("Leaf", &door.transform());
        handle = &world.scene.CreateObject("Handle", &leaf->transform());
        player = &door.AddComponent<platform::AnimationPlayer>();
        player->animations = set.get();
    }
    float LeafYaw() const { return leaf->transform().localEulerAngles().y; }

    // The order matters: set is parsed through files, so files comes first. world comes after set
    // and is therefore destroyed before it, so the player's raw pointer never outlives the set.
    AnimationFiles files;
    std::unique_ptr<AnimationSet> set;
    platform_test::World world;
    platform::GameObject* leaf = nullptr;
    platform::GameObject* handle = nullptr;
    platform::AnimationPlayer* player = nullptr;
};

// One sixteenth is exact in binary, so steps add up without rounding: 8 of them are exactly 0.5 s.
constexpr float kTick = 1.0f / 16.0f;
constexpr float kClose = 1e-3f;

TEST_F(AnimationPlayerTest, Play_KeysInterpolateOnGameTimeAndTheEndPoseHolds) {
    player->Play("Open");
    EXPECT_NEAR(LeafYaw(), 0.0f, kClose);
    world.Step(8, kTick);  // 0.5 s
    EXPECT_NEAR(LeafYaw(), 22.5f, kClose);
    EXPECT_NEAR(handle->transform().localPosition().y, 1.5f, kClose);
    EXPECT_NEAR(player->normalizedTime(), 0.25f, kClose);
    world.Step(16, kTick);  // 1.5 s: the handle's track is over, the leaf's is not
    EXPECT_NEAR(handle->transform().localPosition().y, 2.0f, kClose);
    EXPECT_NEAR(LeafYaw(), 67.5f, kClose);
    // The total is now 5.5 s, well past the 2 s length: the state must neither wrap round nor let
    // the normalised time pass 1.
    world.Step(64, kTick);
    EXPECT_NEAR(LeafYaw(), 90.0f, kClose);
    EXPECT_EQ(player->normalizedTime(), 1.0f);
}

// No step runs between Play and the checks, so Play itself has to apply the pose. Half-way through
// Close the leaf has turned back from 90 to 45 degrees.
TEST_F(AnimationPlayerTest, PlayFromNormalisedTimeOne_ShowsTheEndPoseAtOnce) {
    player->Play("Open", 0, 1.0f);
    EXPECT_NEAR(LeafYaw(), 90.0f, kClose);
    player->Play("Close", 0, 0.5f);
    EXPECT_NEAR(LeafYaw(), 45.0f, kClose);
    EXPECT_EQ(player->currentState()->name, "Close");
}

TEST_F(AnimationPlayerTest, TimeScaleZero_FreezesTheState) {
    player->Play("Open");
    world.Step(8, kTick);
    platform::Time::SetTimeScale(0.0f);
    world.Step(50, kTick);
    EXPECT_NEAR(LeafYaw(), 22.5f, kClose);
    // The time scale is global state, so it is put back for the tests that follow.
    platform::Time::SetTimeScale(1.0f);
}

// Close starts with the leaf at 90 degrees, so wrongly accepting the call for layer 1 would show
// against the expected 45.
TEST_F(AnimationPlayerTest, UnknownStateOrOtherLayer_ChangesNothing) {
    player->Play("Open", 0, 0.5f);
    player->Play("Slam");
    player->Play("Close", 1);
    EXPECT_EQ(player->currentState()->name, "Open");
    EXPECT_NEAR(LeafYaw(), 45.0f, kClose);
}

TEST(AnimationSetTest, MistakesAreReportedWithFileAndPointer) {
    struct Case {
        const char* json;
        const char* pointer;
    };
    // The pointers count from zero: in the fourth case the second key (0.2 after 0.5) is the one
    // out of order, hence keys/1.
    const Case cases[] = {
        {R"({"states": [{"name": "A", "length": 0, "tracks": []}]})", "/states/0/length"},
        {R"({"states": [{"name": "A", "length": 1, "tracks": []}, {"name": "A", "length": 1, "tracks": []}]})",
         "/states/1/name"},
        {R"({"states": [{"name": "A", "length": 1, "tracks": [{"property": "scale", "keys": []}]}]})",
         "/states/0/tracks/0/property"},
        {R"({"states": [{"name": "A", "length": 1, "tracks": [{"property": "localPosition", "keys": [
            {"time": 0.5, "value": [0, 0, 0]}, {"time": 0.2, "value": [0, 0, 0]}]}]}]})",
         "/states/0/tracks/0/keys/1/time"},
        {R"({"states": [{"name": "A", "length": 1, "tracks": [{"property": "localPosition", "keys": [
            {"time": 1.5, "value": [0, 0, 0]}]}]}]})",
         "/states/0/tracks/0/keys/0/time"},
        {R"({"states": [], "loop": true})", "/loop"},
    };
    AnimationFiles files;
    for (const Case& c : cases) {
        try {
            files.Parse(c.json);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ContentError& error) {
            EXPECT_EQ(error.file(), "animations/test.json");
            EXPECT_EQ(error.pointer(), c.pointer) << error.what();
        }
    }
}

TEST(AnimationSetTest, TheBarrierArmStandsUpWhenRaisedAndLiesFlatWhenLowered) {
    const AnimationSet& barrier =
        platform::AnimationLibrary::Instance().Load("animations/crossing_barrier");
    const auto* lower = barrier.Find("CrossingLowerBarrier");
    const auto* rise = barrier.Find("CrossingRiseBarrier");
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(rise, nullptr);
    // The two states must join without a jump: lowering ends at the zero rotation where rising
    // starts, and rising ends where lowering starts. The comparisons are exact, with no tolerance.
    EXPECT_EQ(lower->tracks[0].Sample(lower->length), glm::vec3(0.0f));
    EXPECT_EQ(rise->tracks[0].Sample(0.0f), glm::vec3(0.0f));
    EXPECT_EQ(rise->tracks[0].Sample(rise->length), lower->tracks[0].Sample(0.0f));
}

}  // namespace
