/*
 * Exercises objects that list themselves in a static registry at creation and travel along their
 * own forward axis while a timer adds up the distance moved. Once the timer falls below
 * autoDestroyTimer, Move takes the object off the list at once, and the object itself is gone
 * after the next frame. The player variant is exempt from that and carries the main camera; the
 * obstacle variant paints its material from random draws. The registry outlives each world, so the
 * fixture empties it on both sides of a test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/glm.hpp>

#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "presentation/app_settings.h"
#include "presentation/in_game_object_script.h"
#include "presentation/obstacle_script.h"
#include "presentation/player_script.h"
#include "support/world.h"

// PlayerScript and ObstacleScript are InGameObjectScripts; their cases live here too.
using game::InGameObjectScript;
using platform::GameObject;

namespace {

// True for exactly one entry, so a script listed twice fails as well. The const_cast only serves
// to build the Ref that the entries are compared with.
bool Listed(const InGameObjectScript& script) {
    const auto& all = InGameObjectScript::allInGameObjects;
    return std::count(
               all.begin(), all.end(),
               platform::Ref<InGameObjectScript>(const_cast<InGameObjectScript*>(&script))) == 1;
}

class InGameObjectTest : public testing::Test {
protected:
    void SetUp() override { InGameObjectScript::allInGameObjects.clear(); }
    void TearDown() override { InGameObjectScript::allInGameObjects.clear(); }
    platform_test::World world;
};

TEST_F(InGameObjectTest, ListsItselfAtCreation_AndMovesAlongItsOwnForwardAxis) {
    GameObject& object = world.scene.CreateObject("Mover");
    object.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // faces +x
    InGameObjectScript& script = object.AddComponent<InGameObjectScript>();
    EXPECT_TRUE(Listed(script));
    EXPECT_TRUE(script.autoDestroyEnabled());
    EXPECT_FLOAT_EQ(script.autoDestroyTimer, -10.0f);

    script.SetPosition({1.0f, 2.0f, 3.0f});
    // At 90 degrees forward is +x: x goes from 1 to 1 + 2.5 = 3.5 and z stays at 3.
    script.Move(2.5f);
    EXPECT_FLOAT_EQ(script.timer, 2.5f);
    EXPECT_NEAR(object.transform().position().x, 3.5f, 1e-5f);
    EXPECT_NEAR(object.transform().position().z, 3.0f, 1e-5f);
}

TEST_F(InGameObjectTest, MoveBackBelowTheTimerLimit_UnlistsAndDestroysTheObject) {
    GameObject& object = world.scene.CreateObject("Mover");
    InGameObjectScript& script = object.AddComponent<InGameObjectScript>();
    const platform::Ref<GameObject> handle(object);
    // The limit is -10: -9 - 1 = -10 still passes, and a further -0.5 gives -10.5, which is below
    // it.
    script.SetTimer(-9.0f);
    script.Move(-1.0f);  // exactly at the limit: not below it
    EXPECT_TRUE(Listed(script));
    script.Move(-0.5f);
    EXPECT_TRUE(InGameObjectScript::allInGameObjects.empty());
    world.Step();
    EXPECT_FALSE(handle);
}

TEST_F(InGameObjectTest, PlayerScript_StartsAtHeight1CarriesTheCameraAndIsNeverAutoDestroyed) {
    GameObject& cameraObject = world.scene.CreateObject("Camera");
    // The camera is tagged and in place before the player exists, since the player takes it over
    // at creation.
    cameraObject.SetTag(platform::Camera::kMainCameraTag);
    platform::Camera& camera = cameraObject.AddComponent<platform::Camera>();
    GameObject& marker = world.scene.CreateObject("Marker");
    marker.transform().SetPosition({5.0f, 5.0f, 5.0f});
    game::PlayerScript& player = marker.AddComponent<game::PlayerScript>();

    EXPECT_EQ(game::PlayerScript::playerInstance.Get(), &player);
    EXPECT_TRUE(Listed(player));
    EXPECT_FALSE(player.autoDestroyEnabled());
    EXPECT_EQ(marker.transform().localPosition(), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(camera.transform().parent(), &marker.transform());
    EXPECT_EQ(camera.transform().localPosition(), glm::vec3(0.0f, 3.0f, -2.0f));

    // Far below the limit of -10 that ends an ordinary object.
    player.Move(-50.0f);
    world.Step();
    EXPECT_TRUE(game::PlayerScript::playerInstance);

    const float z = marker.transform().position().z;
    // The player drives by itself here: speed times 10 frames of kStep seconds.
    world.Step(10);
    EXPECT_NEAR(marker.transform().position().z - z,
                10 * platform_test::World::kStep * static_cast<float>(game::AppSettings::gameSpeed),
                1e-4f);
}

TEST_F(InGameObjectTest, ObstacleScript_PaintsItsMaterialRedThenGreenThenBlueFromTheDraws) {
    GameObject& object = world.scene.CreateObject("Obstacle");
    platform::MeshRenderer& renderer = object.AddComponent<platform::MeshRenderer>();
    game::ObstacleScript& obstacle = object.AddComponent<game::ObstacleScript>();
    // Alpha takes no draw and stays 1.
    world.random.QueueFloat(0.2f).QueueFloat(0.5f).QueueFloat(0.9f);
    obstacle.SetRandomColor();
    EXPECT_FALSE(world.random.Mismatch()) << world.random.MismatchReport();
    EXPECT_EQ(renderer.material().GetColor("_Color"), glm::vec4(0.2f, 0.5f, 0.9f, 1.0f));
    EXPECT_TRUE(Listed(obstacle));
}

}  // namespace
