/*
 * Checks that a scene's object pool hands the same instances out again instead of building new
 * ones, and that its bookkeeping survives instances coming back in odd ways. The fixture points
 * the static Recorder::log at its own list, so lifecycle hooks of pooled objects appear as strings
 * such as "pooled.enabled". The tests call Spawn, Despawn and Prewarm on a fresh world and compare
 * that log, the parent links and the spare count. The parameterised suite at the end runs one
 * sequence, spawn, hand back, spawn twice, over four ways of handing back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object_pool.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "support/recorder.h"
#include "support/world.h"

using platform::GameObject;
using platform_test::Recorder;

namespace {

class ObjectPoolTest : public testing::Test {
protected:
    void SetUp() override {
        Recorder::log = &log;
        // The template below names its component by the string "Recorder", so the type is
        // registered before the template is added.
        platform_test::RegisterRecorder();
        asset = &platform::TemplateLibrary::Instance().Add(
            "test/pooled", nlohmann::json::parse(R"({"name": "pooled",
                "components": [{"type": "Recorder"}],
                "children": [{"name": "part"}]})"));
    }
    // The pointer is static and outlives the fixture, so it is cleared before the log it points to
    // goes away.
    void TearDown() override { Recorder::log = nullptr; }

    std::vector<std::string> log;
    platform_test::World world;
    const platform::TemplateAsset* asset = nullptr;
};

TEST_F(ObjectPoolTest, SpawnHandsOutAnActiveInstanceWhoseEnablingHookHasRun_ThenReusesIt) {
    platform::ObjectPool& pool = world.scene.pool();
    GameObject& first = pool.Spawn(*asset, glm::vec3(1, 2, 3));
    EXPECT_TRUE(first.activeInHierarchy());
    EXPECT_EQ(log, (std::vector<std::string>{"pooled.created", "pooled.enabled"}));
    EXPECT_FLOAT_EQ(first.transform().position().y, 2.0f);

    log.clear();
    pool.Despawn(first);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(first.transform().IsChildOf(pool.root().transform())) << "parked";
    EXPECT_EQ(log, (std::vector<std::string>{"pooled.disabled"}));

    log.clear();
    GameObject& again = pool.Spawn(*asset, glm::vec3(0, 5, 0));
    // The same address shows reuse, and the log below backs it up: it holds no second
    // "pooled.created".
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.transform().parent(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"pooled.enabled"}));
    EXPECT_FLOAT_EQ(again.transform().position().y, 5.0f);
}

TEST_F(ObjectPoolTest, PrewarmedInstancesAreUsedWithoutBuilding) {
    platform::ObjectPool& pool = world.scene.pool();
    pool.Prewarm(*asset, 3);
    EXPECT_EQ(pool.SpareCount(*asset), 3);
    EXPECT_EQ(log.size(), 3u);  // created only: they wait disabled
    // Counted after the prewarm, so a spawn that built an object would raise it. Two spawns out of
    // three spares leave one.
    const size_t objects = world.scene.objectCount();
    pool.Spawn(*asset);
    pool.Spawn(*asset);
    EXPECT_EQ(world.scene.objectCount(), objects);
    EXPECT_EQ(pool.SpareCount(*asset), 1);
}

TEST_F(ObjectPoolTest, DespawnPoolableChildrenTakesBackExactlyTheTaggedDirectChildren) {
    platform::ObjectPool& pool = world.scene.pool();
    GameObject& segment = world.scene.CreateObject("segment");
    GameObject& tagged = pool.Spawn(*asset);
    tagged.SetTag("Poolable");
    tagged.transform().SetParent(&segment.transform());
    GameObject& untagged = pool.Spawn(*asset);
    untagged.transform().SetParent(&segment.transform());
    GameObject& holder = world.scene.CreateObject("holder", &segment.transform());
    GameObject& grandchild = pool.Spawn(*asset);
    grandchild.SetTag("Poolable");
    grandchild.transform().SetParent(&holder.transform());
    GameObject& plain = world.scene.CreateObject("plain", &segment.transform());
    plain.SetTag("Poolable");  // tagged but never pooled: destroyed instead

    pool.DespawnPoolableChildren(segment);
    // The step comes before the checks, so the destruction of "plain" need not be immediate.
    world.Step();
    EXPECT_FALSE(tagged.activeSelf());
    EXPECT_TRUE(tagged.transform().IsChildOf(pool.root().transform())) << "parked";
    EXPECT_TRUE(untagged.activeInHierarchy());
    EXPECT_TRUE(grandchild.activeInHierarchy());
    EXPECT_EQ(world.scene.Find("plain"), nullptr);
    // Four direct children went in: tagged, untagged, holder and plain. The first was parked and
    // the last destroyed, which leaves untagged and holder.
    EXPECT_EQ(segment.transform().childCount(), 2);
}

TEST_F(ObjectPoolTest, ChildrenThatDespawnThemselvesWhenTheirParentGoesOff_AllGoBack) {
    // Each child leaves its parent's child list from inside the walk that switches it off.
    platform::ObjectPool& pool = world.scene.pool();
    GameObject& segment = world.scene.CreateObject("segment");
    std::vector<GameObject*> cars;
    for (int i = 0; i < 3; ++i) {
        GameObject& car = pool.Spawn(*asset);
        car.transform().SetParent(&segment.transform());
        car.AddComponent<platform_test::Scripted>().onDisabled = [](platform_test::Scripted& self) {
            self.scene().pool().Despawn(self.gameObject());
        };
        cars.push_back(&car);
    }
    segment.SetActive(false);
    // Three cars expose a walk by plain index: once car 0 leaves, car 1 slides into slot 0, the
    // walk goes on to slot 1, finds car 2, and car 1 stays behind.
    EXPECT_EQ(segment.transform().childCount(), 0);
    for (GameObject* car : cars) {
        EXPECT_TRUE(car->transform().IsChildOf(pool.root().transform())) << "parked";
        EXPECT_FALSE(car->GetComponent<Recorder>()->isActiveAndEnabled());
    }
    EXPECT_EQ(pool.SpareCount(*asset), 3);
}

struct ReturnCase {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture and get the scene and instance
    // as arguments.
    void (*handBack)(platform::Scene& scene, GameObject& instance);
};

class ObjectPoolReturnTest : public ObjectPoolTest,
                             public testing::WithParamInterface<ReturnCase> {};

TEST_P(ObjectPoolReturnTest, InstanceHandedBackOddlyIsNeverHandedOutTwiceNorLost) {
    platform::ObjectPool& pool = world.scene.pool();
    GameObject& instance = pool.Spawn(*asset);
    GetParam().handBack(world.scene, instance);
    // Held as Ref and not as a reference, so that an object destroyed by the step shows as a
    // failed ASSERT_TRUE below.
    const platform::Ref<GameObject> first = pool.Spawn(*asset);
    const platform::Ref<GameObject> second = pool.Spawn(*asset);
    // Stepping after both spawns gives a destruction still pending from handBack the chance to
    // strike an instance that was wrongly handed out again.
    world.Step();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_TRUE(second->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ObjectPoolReturnTest,
    testing::Values(ReturnCase{"despawned_twice",
                               [](platform::Scene& scene, GameObject& instance) {
                                   scene.pool().Despawn(instance);
                                   scene.pool().Despawn(instance);
                               }},
                    ReturnCase{"destroyed_then_despawned",
                               [](platform::Scene& scene, GameObject& instance) {
                                   scene.Destroy(instance);
                                   scene.pool().Despawn(instance);
                               }},
                    ReturnCase{"despawned_then_destroyed",
                               [](platform::Scene& scene, GameObject& instance) {
                                   scene.pool().Despawn(instance);
                                   scene.Destroy(instance);
                               }},
                    ReturnCase{"destroyed_while_parked",
                               [](platform::Scene& scene, GameObject& instance) {
                                   scene.pool().Despawn(instance);
                                   scene.DestroyNow(instance);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
