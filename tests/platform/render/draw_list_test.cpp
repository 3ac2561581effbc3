/*
 * Builds small scenes in a test world, turns them into a draw list through one camera, and checks
 * which instances survive and in what order they come. The fixture's helper adds mesh objects,
 * Build() refills the same list, and the tests then read its batches, instances, ribbons and
 * billboard quads. Batches refer to instances by a first index and a count, so the order inside a
 * batch is the order in list.instances. Smoke emission and the choice of main camera are tested
 * apart, each with its own world. Render settings are static and shared, so the fixture resets
 * them around each of its tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include <glm/glm.hpp>

#include "platform/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/smoke_particles.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"
#include "support/world.h"

using platform::DrawList;
using platform::GameObject;
using platform::MeshKind;
using platform::MeshRenderer;

namespace {

// Gives a test one tagged camera left at its starting pose. The culling cases show that it looks
// along +z, so a mesh at z 10 is ahead and one at z -10 is behind.
class DrawListTest : public testing::Test {
protected:
    void SetUp() override {
        // The settings are static and outlive a test, so start from the defaults before choosing a
        // fog end. The culling distances below are picked around this 100.
        platform::RenderSettings::Reset();
        platform::RenderSettings::fogEndDistance = 100.0f;
        GameObject& eye = world.scene.CreateObject("Camera");
        eye.SetTag(platform::Camera::kMainCameraTag);
        camera = &eye.AddComponent<platform::Camera>();
    }
    // Undo what a test set, such as fog switched off or a bent world, before other tests read the
    // same statics.
    void TearDown() override { platform::RenderSettings::Reset(); }

    // Returns the renderer so that a caller can go on to scale it, disable it or reach its object.
    // An alpha below 1 in the colour is what makes a mesh count as transparent in these tests.
    MeshRenderer& Mesh(MeshKind kind, const glm::vec3& position, const glm::vec4& color,
                       std::string_view shader = "lit") {
        GameObject& object = world.scene.CreateObject("Mesh");
        object.transform().SetPosition(position);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetMesh(kind);
        renderer.material().SetShader(shader);
        renderer.material().SetColor("_Color", color);
        return renderer;
    }
    // Can be called repeatedly in one test: the same list is filled anew, so its counts describe
    // the latest build and do not add up.
    void Build() { builder.Build(*camera, 16.0f / 9.0f, list); }

    platform_test::World world;
    // Belongs to the eye object in the world; valid only while that object exists.
    platform::Camera* camera = nullptr;
    platform::DrawListBuilder builder;
    DrawList list;
};

// Four meshes make three batches: two lit boxes together, the masked box alone for its shader, the
// cone alone for its mesh. Red and blue boxes share a batch because colour is stored with the
// instance.
TEST_F(DrawListTest, OneInstancedBatchPerMeshAndShader_ColoursTravelPerInstance) {
    const glm::vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
    Mesh(MeshKind::Box, {0, 0, 10}, red);
    Mesh(MeshKind::Box, {2, 0, 12}, blue);
    Mesh(MeshKind::Box, {-2, 0, 14}, red, "Shader Graphs/MaskShader");
    Mesh(MeshKind::Cone, {0, 2, 10}, red);
    Build();

    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.instances.size(), 4u);
    // The batch counts must add up to the four instances, 2 + 1 + 1.
    size_t total = 0;
    for (const platform::MeshBatch& batch : list.batches) {
        total += batch.instanceCount;
        EXPECT_FALSE(batch.transparent);
    }
    EXPECT_EQ(total, 4u);
    // Find the pair by shader and count, since this test does not fix the order of the opaque
    // batches.
    const platform::MeshBatch* litBoxes = nullptr;
    for (const platform::MeshBatch& batch : list.batches) {
        if (batch.shader == platform::ShaderKind::Lit && batch.instanceCount == 2)
            litBoxes = &batch;
    }
    ASSERT_NE(litBoxes, nullptr);
    // Near first inside a batch: the red box at z 10, then the blue one at z 12.
    EXPECT_EQ(list.instances[litBoxes->firstInstance].color, red);
    EXPECT_EQ(list.instances[litBoxes->firstInstance + 1].color, blue);
    // The w of row0 and row2 holds the x and z of the position, so the blue box at (2, 0, 12)
    // reads 2 and 12.
    EXPECT_FLOAT_EQ(list.instances[litBoxes->firstInstance + 1].row0.w, 2.0f);
    EXPECT_FLOAT_EQ(list.instances[litBoxes->firstInstance + 1].row2.w, 12.0f);
}

// The objects are created in a different order from the one expected, so creation order cannot
// pass by luck. The plane at z 10 is nearer than the opaque box at z 20 and still has to follow
// it.
TEST_F(DrawListTest, TransparentObjectsComeAfterOpaqueOnes_AndPlanesLastOfTheOpaque) {
    Mesh(MeshKind::Box, {0, 0, 10}, {1, 1, 1, 0.5f});
    Mesh(MeshKind::Plane, {0, -1, 10}, {0, 1, 0, 1});
    Mesh(MeshKind::Box, {0, 0, 20}, {1, 1, 1, 1});
    Build();
    ASSERT_EQ(list.batches.size(), 3u);
    // The library hands out one id per kind and tessellation, so comparing ids is enough to tell
    // which mesh a batch draws.
    EXPECT_EQ(list.batches[0].mesh, platform::MeshLibrary::Instance().Primitive(MeshKind::Box, 0));
    EXPECT_FALSE(list.batches[0].transparent);
    EXPECT_EQ(list.batches[1].mesh,
              platform::MeshLibrary::Instance().Primitive(MeshKind::Plane, 0));
    EXPECT_TRUE(list.batches[2].transparent);
}

// A round mesh a few pixels across is drawn with half its segments; near, or of a kind without
// segments, it keeps its own mesh. The size on screen counts, not the distance alone.
TEST_F(DrawListTest, SmallRoundMeshesOnScreenAreDrawnCoarse) {
    platform::MeshLibrary& library = platform::MeshLibrary::Instance();
    // Zero segments asks for the default tessellation, which is what SetMesh alone is expected to
    // give the cones below.
    const int32_t fine = library.Primitive(MeshKind::Cone, 0);
    const int32_t coarse =
        library.Primitive(MeshKind::Cone, platform::DrawListBuilder::kCoarseSegments);
    // If both ids were the same, the counts below could not tell a coarse cone from a fine one.
    ASSERT_NE(fine, coarse);
    Mesh(MeshKind::Cone, {0, 0, 5}, glm::vec4(1));   // about 100 pixels across
    Mesh(MeshKind::Cone, {0, 0, 90}, glm::vec4(1));  // about 5 pixels across
    Mesh(MeshKind::Box, {1, 0, 90}, glm::vec4(1));
    // Farther away than the small cone but 20 times as large. At about 500 / distance pixels per
    // unit of size it covers 20 * 500 / 95, roughly 105 pixels, so it keeps the fine mesh.
    Mesh(MeshKind::Cone, {-2, 0, 95}, glm::vec4(1)).transform().SetLocalScale(glm::vec3(20.0f));
    // Pixel size depends on the height of the picture, so set it before building.
    builder.SetViewportHeight(720);
    Build();
    // Collect mesh id and instance count, then sort both lists: ids are handed out at run time and
    // batch order is not the point here. The near cone and the enlarged one share the fine mesh,
    // hence its count of 2.
    std::vector<std::pair<int32_t, uint32_t>> drawn;
    for (const platform::MeshBatch& batch : list.batches) {
        drawn.emplace_back(batch.mesh, batch.instanceCount);
    }
    std::sort(drawn.begin(), drawn.end());
    const int32_t box = library.Primitive(MeshKind::Box, 0);
    std::vector<std::pair<int32_t, uint32_t>> expected = {{fine, 2}, {coarse, 1}, {box, 1}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected);

    // A picture four times as tall shows the far cone large enough for all its segments.
    builder.SetViewportHeight(2880);
    Build();
    for (const platform::MeshBatch& batch : list.batches) {
        EXPECT_NE(batch.mesh, coarse);
    }
}

// Of six boxes one is drawn and three are culled: behind, past the fog and off to the side. The
// two switched-off ones appear in neither count.
TEST_F(DrawListTest, CullsWhatIsBehindTheCameraBeyondTheFogOrSwitchedOff) {
    Mesh(MeshKind::Box, {0, 0, 10}, glm::vec4(1));
    Mesh(MeshKind::Box, {0, 0, -10}, glm::vec4(1));  // behind
    Mesh(MeshKind::Box, {0, 0, 150}, glm::vec4(1));  // past the end of the fog
    Mesh(MeshKind::Box, {60, 0, 10}, glm::vec4(1));  // far off to the side
    // Two separate ways to switch off: the component alone here, the whole object below. Both must
    // keep the mesh out.
    MeshRenderer& off = Mesh(MeshKind::Box, {0, 1, 10}, glm::vec4(1));
    off.SetEnabled(false);
    GameObject& hidden = Mesh(MeshKind::Box, {0, 2, 10}, glm::vec4(1)).gameObject();
    hidden.SetActive(false);
    Build();
    EXPECT_EQ(list.instances.size(), 1u);
    EXPECT_EQ(list.visibleRenderers, 1);
    EXPECT_EQ(list.culledRenderers, 3);

    // With fog off, the box at z 150 comes back as the second instance, while those behind and to
    // the side stay out.
    platform::RenderSettings::fog = false;
    Build();
    EXPECT_EQ(list.instances.size(), 2u) << "without fog only the view volume limits";
}

TEST_F(DrawListTest, WhatReachesIntoTheFogIsKept_EvenWithItsCentreBeyondTheFogEnd) {
    // The fog ends 100 m out; each box stands with its centre past that, stretched along z.
    const struct {
        // The box is one unit long before scaling, so its near face stands at centreZ - length /
        // 2: 102.5, 98 and 155 for the three cases.
        float centreZ;
        float length;
        bool drawn;
    } cases[] = {
        {103.0f, 1.0f, false},   // wholly beyond
        {103.0f, 10.0f, true},   // reaches back to 98 m
        {160.0f, 10.0f, false},  // far beyond even with its length
    };
    for (const auto& c : cases) {
        MeshRenderer& box = Mesh(MeshKind::Box, {0, 0, c.centreZ}, glm::vec4(1));
        box.transform().SetLocalScale({1.0f, 1.0f, c.length});
        Build();
        EXPECT_EQ(list.instances.size(), c.drawn ? 1u : 0u)
            << "centre " << c.centreZ << ", length " << c.length;
        // Remove the box at once, or it would still be in the scene and add to the next case's
        // count.
        world.scene.DestroyNow(box.gameObject());
    }
}

// Each depth gets one blended and one opaque box, in shuffled order. Mesh and shader are the same
// for both, so transparency alone splits them into two batches.
TEST_F(DrawListTest, BlendedInstancesAreDrawnFarToNear) {
    // Blending needs what is behind drawn first; opaque ones go near to far instead.
    const float depths[] = {20.0f, 10.0f, 40.0f, 30.0f};
    for (const float z : depths) {
        Mesh(MeshKind::Box, {0, 0, z}, {1, 1, 1, 0.5f});
        Mesh(MeshKind::Box, {0, 1, z}, {1, 1, 1, 1});
    }
    Build();
    ASSERT_EQ(list.batches.size(), 2u);
    const platform::MeshBatch& opaque = list.batches[0];
    const platform::MeshBatch& blended = list.batches[1];
    // The names above rely on opaque batches coming first; stop here if they do not, because the
    // depth lists would then be swapped.
    ASSERT_FALSE(opaque.transparent);
    ASSERT_TRUE(blended.transparent);
    // Reads the z positions of a batch in drawing order, from the w of row2.
    auto zOf = [&](const platform::MeshBatch& batch) {
        std::vector<float> z;
        for (uint32_t i = 0; i < batch.instanceCount; ++i) {
            z.push_back(list.instances[batch.firstInstance + i].row2.w);
        }
        return z;
    };
    EXPECT_EQ(zOf(blended), (std::vector<float>{40.0f, 30.0f, 20.0f, 10.0f}));
    EXPECT_EQ(zOf(opaque), (std::vector<float>{10.0f, 20.0f, 30.0f, 40.0f}));
}

// The plane's centre lies 30 behind the camera, but 200 units of length take it from z -130 to z
// 70. Testing the centre alone would lose the ground in view.
TEST_F(DrawListTest, LargeObjectsReachingIntoViewAreKept) {
    MeshRenderer& ground = Mesh(MeshKind::Plane, {0, -1, -30}, glm::vec4(1));
    ground.transform().SetLocalScale({200.0f, 1.0f, 200.0f});
    Build();
    EXPECT_EQ(list.instances.size(), 1u);
}

// Each two-point ribbon gives 4 vertices and 2 triangles, so two of them make 8 vertices and 12
// indices. They go to list.ribbons and leave the instanced batches empty.
TEST_F(DrawListTest, RibbonsOfOneShaderMergeIntoOneWorldSpaceBatch) {
    const std::vector<glm::vec3> line = {{0, 0, 0}, {0, 0, 20}};
    for (const float x : {-2.0f, 2.0f}) {
        GameObject& object = world.scene.CreateObject("Line");
        object.transform().SetPosition({x, 0, 5});
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetRibbon(line, 0.2f);
        renderer.material().SetColor("_Color", {1, 1, 0, 1});
    }
    Build();
    EXPECT_TRUE(list.batches.empty());
    const platform::RibbonBatch& lit = list.ribbons[0];
    ASSERT_EQ(lit.vertices.size(), 8u);
    EXPECT_EQ(lit.indices.size(), 12u);
    // Indices 0 to 5 belong to the first ribbon. The second one's own index 0 must be shifted by
    // the 4 vertices before it.
    EXPECT_EQ(lit.indices[6], 4u) << "the second ribbon's indices follow its own vertices";
    // Positions are already in world space: the object stands at x 2, z 5, and half the width of
    // 0.2 puts this edge at x 1.9.
    EXPECT_NEAR(lit.vertices[4].position.x, 1.9f, 1e-5f);
    EXPECT_NEAR(lit.vertices[4].position.z, 5.0f, 1e-5f);
    EXPECT_EQ(lit.vertices[7].color, glm::vec4(1, 1, 0, 1));
}

// One additive sprite, one sprite with negative alpha and one light without a sprite. A billboard
// takes 4 vertices, so the lamp and the light's halo give 8, and the faded sprite adds nothing to
// either list.
TEST_F(DrawListTest, SpritesLampsAndSmokeBecomeBillboards) {
    GameObject& lamp = world.scene.CreateObject("BrakeLight");
    lamp.transform().SetPosition({0, 1, 8});
    platform::SpriteRenderer& sprite = lamp.AddComponent<platform::SpriteRenderer>();
    sprite.additive = true;
    sprite.SetColor({1, 0, 0, 1});
    GameObject& fog = world.scene.CreateObject("Fog");
    fog.transform().SetPosition({0, 1, 30});
    platform::SpriteRenderer& fogSprite = fog.AddComponent<platform::SpriteRenderer>();
    fogSprite.SetColor({1, 1, 1, -0.5f});  // faded below zero: nothing to draw
    GameObject& signal = world.scene.CreateObject("Signal");
    signal.transform().SetPosition({3, 3, 20});
    signal.AddComponent<platform::Light>().color = {0, 1, 0, 1};
    Build();
    EXPECT_EQ(list.additiveQuads.size(), 8u);
    EXPECT_TRUE(list.alphaQuads.empty());

    sprite.SetEnabled(false);
    Build();
    EXPECT_EQ(list.additiveQuads.size(), 4u) << "a switched-off lamp is not drawn";
    // Each billboard faces the camera: its corners share the camera's depth.
    EXPECT_FLOAT_EQ(list.additiveQuads[0].position.z, 20.0f);
    EXPECT_FLOAT_EQ(list.additiveQuads[2].position.z, 20.0f);
}

// A vector that outgrows its capacity moves its storage, so unchanged data pointers and capacity
// after further builds show that the list reuses its memory.
TEST_F(DrawListTest, AfterWarmUp_BuildingAgainNeedsNoNewStorage) {
    for (int32_t i = 0; i < 50; ++i) {
        Mesh(i % 2 == 0 ? MeshKind::Box : MeshKind::Cylinder,
             {static_cast<float>(i % 7) - 3.0f, 0, 5.0f + static_cast<float>(i)}, glm::vec4(1));
    }
    GameObject& road = world.scene.CreateObject("Road");
    const std::vector<glm::vec3> line = {{0, 0, 0}, {0, 0, 10}, {1, 0, 20}};
    road.AddComponent<MeshRenderer>().SetRibbon(line, 7.0f, {3.0f, 3.0f});
    Build();
    // Taken after the first build, which is allowed to allocate.
    const auto* instances = list.instances.data();
    const size_t capacity = list.instances.capacity();
    const auto* ribbon = list.ribbons[0].vertices.data();
    for (int32_t frame = 0; frame < 5; ++frame) {
        // Move a little each frame, 2.5 units in all, so the instance data really changes between
        // builds.
        camera->transform().Translate({0, 0, 0.5f});
        Build();
    }
    EXPECT_EQ(list.instances.data(), instances);
    EXPECT_EQ(list.instances.capacity(), capacity);
    EXPECT_EQ(list.ribbons[0].vertices.data(), ribbon);
}

// Sky colour is multiplied by the intensity, so green is 0.6 * 0.5 = 0.3. The sun direction points
// the way the light travels and need not be unit length: (0, -2, 0) becomes (0, 1, 0) towards the
// sun.
TEST_F(DrawListTest, LightingAndFogComeFromRenderSettings) {
    platform::RenderSettings::ambientSkyColor = {0.5f, 0.6f, 0.7f, 1.0f};
    platform::RenderSettings::ambientIntensity = 0.5f;
    platform::RenderSettings::sunDirection = {0.0f, -2.0f, 0.0f};
    platform::RenderSettings::worldBend = 0.001f;
    Build();
    EXPECT_NEAR(list.ambientSky.g, 0.3f, 1e-6f);
    EXPECT_NEAR(list.toSun.y, 1.0f, 1e-6f);
    EXPECT_TRUE(list.fog);
    EXPECT_FLOAT_EQ(list.fogEnd, 100.0f);
    EXPECT_FLOAT_EQ(list.worldBend, 0.001f);
}

// Follows one emitter through start, steady state, stop and restart. It plays as soon as it is
// added, without a call to Play().
TEST(SmokeParticlesTest, EmitsAtItsRateIntoPreallocatedPuffs_AndFadesOutAfterStop) {
    platform_test::World world;
    GameObject& exhaust = world.scene.CreateObject("Smoke");
    platform::SmokeParticles& smoke = exhaust.AddComponent<platform::SmokeParticles>();
    ASSERT_TRUE(smoke.isPlaying());
    const int32_t capacity = smoke.capacity();
    EXPECT_EQ(capacity, 32);  // rate 20 for 1.5 seconds, and a margin
    // Kept to show later that the puff storage never moved while emitting.
    const auto* storage = smoke.particles().data();

    world.Step(25);  // half a second at 50 frames per second
    // 0.5 s at 20 puffs a second gives 10; one either way allows for where in a step the emission
    // falls.
    EXPECT_NEAR(smoke.aliveCount(), 10, 1);
    // Four more seconds outlast a puff's 1.5 s life, so old puffs must be retired for the count to
    // stay within capacity.
    world.Step(200);
    EXPECT_LE(smoke.aliveCount(), capacity);
    EXPECT_EQ(smoke.particles().data(), storage);
    // The live puffs are the first aliveCount() entries; entries after them are not to be read as
    // puffs.
    for (int32_t i = 0; i < smoke.aliveCount(); ++i) {
        const auto& puff = smoke.particles()[static_cast<size_t>(i)];
        EXPECT_GT(puff.position.y, 0.0f) << "puffs rise";
        EXPECT_GE(smoke.OpacityOf(puff), 0.0f);
        EXPECT_LE(smoke.OpacityOf(puff), smoke.color.a);
    }

    smoke.Stop();
    EXPECT_FALSE(smoke.isPlaying());
    // Two seconds, longer than the 1.5 s a puff lives, so the last one emitted before the stop is
    // gone too.
    world.Step(100);
    EXPECT_EQ(smoke.aliveCount(), 0);
    smoke.Play();
    // A tenth of a second at 20 a second is enough for about two puffs.
    world.Step(5);
    EXPECT_GT(smoke.aliveCount(), 0);
}

TEST(CameraTest, LooksAlongItsForwardWithRightToTheRightOfTheScreen) {
    platform_test::World world;
    GameObject& eye = world.scene.CreateObject("Camera");
    eye.transform().SetPosition({0, 2, 0});
    eye.transform().SetEulerAngles({0, 90, 0});  // faces +x
    eye.SetTag(platform::Camera::kMainCameraTag);
    const platform::Camera& camera = eye.AddComponent<platform::Camera>();
    EXPECT_EQ(platform::Camera::main(), &camera);
    const glm::mat4 clip = camera.ProjectionMatrix(1.0f) * camera.ViewMatrix();
    // Projects a world point and divides by w, giving screen coordinates from -1 to 1 with x to
    // the right and y up.
    auto ndc = [&](const glm::vec3& p) {
        const glm::vec4 c = clip * glm::vec4(p, 1.0f);
        return glm::vec3(c) / c.w;
    };
    const glm::vec3 ahead = ndc({10, 2, 0});
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_GT(ahead.z, -1.0f);
    EXPECT_LT(ahead.z, 1.0f);
    // A yaw of 90 degrees turns forward from +z to +x and right from +x to -z.
    EXPECT_GT(ndc({10, 2, -2}).x, 0.0f) << "the camera's right (-z here) is screen right";
    EXPECT_GT(ndc({10, 4, 0}).y, 0.0f);
    // Behind the camera w is negative, and the divide pushes z past the far limit of 1.
    EXPECT_GT(ndc({-10, 2, 0}).z, 1.0f) << "behind the camera is clipped";
}

}  // namespace

namespace {

TEST(CameraTest, MainIsTheEnabledCameraTaggedMainCamera_ThroughAnyOrderOfSwitching) {
    // Three cameras: the game's (tagged) and two others, as menus and the car preview add.
    // Each step switches one camera; after it, main() must be the tagged camera exactly when
    // it is enabled, whatever the others did and in whatever order.
    platform_test::World world;
    GameObject& game = world.scene.CreateObject("GameCamera");
    game.SetTag(platform::Camera::kMainCameraTag);
    platform::Camera& gameCamera = game.AddComponent<platform::Camera>();
    GameObject& menu = world.scene.CreateObject("MenuCamera");
    platform::Camera& menuCamera = menu.AddComponent<platform::Camera>();
    GameObject& preview = world.scene.CreateObject("PreviewCamera");
    platform::Camera& previewCamera = preview.AddComponent<platform::Camera>();
    platform::Camera* cameras[] = {&gameCamera, &menuCamera, &previewCamera};
    EXPECT_EQ(platform::Camera::main(), &gameCamera);

    // Every order of switching the three off and then on again.
    int order[] = {0, 1, 2};
    do {
        // Switching all three off and then on leaves each round as it began, so the next order
        // starts from the same state.
        for (const bool on : {false, true}) {
            for (const int which : order) {
                if (which == 1 && !on) {
                    cameras[which]->gameObject().SetActive(false);  // a whole object hidden
                } else if (which == 1) {
                    cameras[which]->gameObject().SetActive(true);
                } else {
                    cameras[which]->SetEnabled(on);
                }
                // Only the first camera is tagged, so with it off the answer is null even while
                // the others are on.
                const bool gameOn = gameCamera.isActiveAndEnabled();
                EXPECT_EQ(platform::Camera::main(), gameOn ? &gameCamera : nullptr)
                    << "after switching camera " << which << (on ? " on" : " off");
            }
        }
    } while (std::next_permutation(std::begin(order), std::end(order)));

    // A second tagged camera does not take over while the first stays on, but does once
    // the first goes off, and hands back when it ends.
    GameObject& second = world.scene.CreateObject("SecondGameCamera");
    second.SetTag(platform::Camera::kMainCameraTag);
    platform::Camera& secondCamera = second.AddComponent<platform::Camera>();
    EXPECT_EQ(platform::Camera::main(), &gameCamera);
    gameCamera.SetEnabled(false);
    EXPECT_EQ(platform::Camera::main(), &secondCamera);
    gameCamera.SetEnabled(true);
    // Switching the first camera back on does not take the role from the one that holds it.
    EXPECT_EQ(platform::Camera::main(), &secondCamera);
    // Takes effect at once and ends secondCamera's life, so that reference must not be used from
    // here on.
    world.scene.DestroyNow(second);
    EXPECT_EQ(platform::Camera::main(), &gameCamera);
    // Untagging is seen at once.
    game.SetTag("Untagged");
    // The menu and preview cameras are still on, but an untagged camera never stands in.
    EXPECT_EQ(platform::Camera::main(), nullptr);
}

}  // namespace
