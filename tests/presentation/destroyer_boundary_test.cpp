/*
 * Checks that a box entering a destroyer boundary goes back to the object pool when the pool
 * spawned it, and is destroyed otherwise. Both boxes start 20 units out, where one step must leave
 * the pooled one active; then they are moved inside and the world is stepped again.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/box_collider.h"
#include "platform/component_registry.h"
#include "platform/game_object.h"
#include "platform/object_pool.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "presentation/destroyer_boundary.h"
#include "support/world.h"

using platform::GameObject;

namespace {

TEST(DestroyerBoundaryTest, ReturnsWhatEntersToThePool_AndDestroysWhatDidNotComeFromIt) {
    platform_test::World world;
    platform::RegisterPlatformComponents();
    const platform::TemplateAsset& asset = platform::TemplateLibrary::Instance().Add(
        "test/boundary_box", nlohmann::json::parse(R"({"name": "Box",
            "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]})"));

    GameObject& boundary = world.scene.CreateObject("Boundary");
    boundary.AddComponent<platform::BoxCollider>().size = {4.0f, 4.0f, 4.0f};
    boundary.AddComponent<game::DestroyerBoundary>();

    GameObject& pooled = world.scene.pool().Spawn(asset, {20.0f, 0.0f, 0.0f});
    GameObject& loose = world.scene.CreateObject("Loose");
    loose.transform().SetPosition({-20.0f, 0.0f, 0.0f});
    loose.AddComponent<platform::BoxCollider>();
    // The plain reference dangles once the object is destroyed, while this handle then tests
    // false.
    const platform::Ref<GameObject> looseHandle(loose);
    world.Step();
    EXPECT_TRUE(pooled.activeSelf());

    pooled.transform().SetPosition({0.5f, 0.0f, 0.0f});
    loose.transform().SetPosition({-0.5f, 0.0f, 0.0f});
    world.Step();
    EXPECT_FALSE(pooled.activeInHierarchy());
    EXPECT_EQ(world.scene.pool().SpareCount(asset), 1);
    // The pooled box must be back after one step inside; the loose one gets a second step before
    // its handle is checked.
    world.Step();
    EXPECT_FALSE(looseHandle);
}

}  // namespace
