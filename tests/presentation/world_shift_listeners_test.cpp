/*
 * Moves the world by one offset through the static WorldShift and checks who follows: a camera, a
 * free fog sprite, a fog under a parent and a cloud of smoke. The camera also shows the listener's
 * life: switched off it stays put, switched on it answers again, and destroyed it leaves the
 * listener list.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/game_object.h"
#include "platform/render/smoke_particles.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"
#include "platform/world_shift.h"
#include "presentation/camera_script.h"
#include "presentation/fog_evasion.h"
#include "support/world.h"

namespace {

using platform::GameObject;
using platform::WorldShift;

// After a shift nothing that moves with the world is left at its old place, and nothing moves
// twice: what stands free moves itself, what hangs under a parent moves with the parent.
TEST(WorldShiftListenersTest, CameraFogAndSmokeMoveWithTheWorldWhileEnabled) {
    platform_test::World world;
    GameObject& camera = world.scene.CreateObject("Camera");
    camera.transform().SetPosition({0, 5, -8});
    camera.AddComponent<game::CameraScript>();
    GameObject& fog = world.scene.CreateObject("Fog");
    fog.transform().SetPosition({0, 0, 40});
    fog.AddComponent<platform::SpriteRenderer>();
    fog.AddComponent<game::FogEvasion>();
    // The segment has no listener of its own, so its fog staying put shows that a child leaves the
    // shift to its parent.
    GameObject& segment = world.scene.CreateObject("Segment");
    GameObject& hangingFog = world.scene.CreateObject("Fog", &segment.transform());
    hangingFog.transform().SetLocalPosition({0, 0, 10});
    hangingFog.AddComponent<game::FogEvasion>();
    GameObject& exhaust = world.scene.CreateObject("Exhaust");
    auto& smoke = exhaust.AddComponent<platform::SmokeParticles>();
    smoke.Simulate(0.5f);
    ASSERT_GT(smoke.aliveCount(), 0);
    // Copied before the shift, and guarded by the ASSERT since there has to be a puff to index.
    const glm::vec3 puff = smoke.particles()[0].position;

    const glm::vec3 delta(0, 0, -30);
    WorldShift::Apply(delta);
    EXPECT_EQ(camera.transform().position(), glm::vec3(0, 5, -38));
    EXPECT_EQ(fog.transform().position(), glm::vec3(0, 0, 10));
    EXPECT_EQ(hangingFog.transform().position(), glm::vec3(0, 0, 10)) << "its parent did not move";
    EXPECT_EQ(smoke.particles()[0].position, puff + delta);
    EXPECT_EQ(exhaust.transform().position(), glm::vec3(0))
        << "the emitter goes with its own object";

    camera.SetActive(false);
    WorldShift::Apply(delta);
    EXPECT_EQ(camera.transform().position(), glm::vec3(0, 5, -38)) << "switched off";
    camera.SetActive(true);
    // Shifting back by +30 brings -38 to -8 and shows that the reactivated camera answers again.
    WorldShift::Apply(-delta);
    EXPECT_EQ(camera.transform().position(), glm::vec3(0, 5, -8));

    const int32_t registered = WorldShift::ListenerCount();
    world.scene.DestroyNow(camera);
    EXPECT_EQ(WorldShift::ListenerCount(), registered - 1);
    // A further shift with the camera gone: its listener must not be called any more.
    WorldShift::Apply(delta);
}

}  // namespace
