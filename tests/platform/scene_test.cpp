/*
 * Checks the lifecycle of scene objects and components by making changes, stepping frames, and
 * comparing the names of the hooks that ran, in order, with an expected list. Recorder writes
 * those names to the fixture's log through a static pointer, and Scripted carries lambdas so that
 * a test can change the scene from inside a hook. Many tests clear the log after set-up, so that
 * it holds just the hooks under test. Destroy waits for the end of the frame and DestroyNow acts
 * at once; several tests compare the two while the scene is walking its own objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/object_pool.h"
#include "platform/scene.h"
#include "support/recorder.h"
#include "support/world.h"

using platform::GameObject;
using platform::Ref;
using platform_test::Recorder;
using platform_test::Scripted;
using platform_test::World;

namespace {

class SceneTest : public testing::Test {
protected:
    void SetUp() override { Recorder::log = &log; }
    // Runs before the fixture's members are destroyed, so the pointer is already cleared when the
    // world goes. Because log is declared above world, it also outlives it.
    void TearDown() override { Recorder::log = nullptr; }
    std::vector<std::string> log;
    World world;
};

TEST_F(SceneTest, RefToDestroyedObjectOrComponentReadsEmpty_EvenAfterTheSlotIsReused) {
    GameObject& object = world.scene.CreateObject("a");
    Recorder& recorder = object.AddComponent<Recorder>();
    Ref<GameObject> objectRef(object);
    Ref<Recorder> componentRef(recorder);
    Ref<platform::Component> baseRef(componentRef);
    EXPECT_EQ(objectRef.Get(), &object);
    EXPECT_EQ(baseRef.Get(), &recorder);

    world.scene.Destroy(object);
    EXPECT_TRUE(objectRef) << "deferred destroy keeps the object until the end of the frame";
    world.Step();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(baseRef);

    // The new object and component may take the freed slots. A reference that checked the slot
    // alone would now find them, so the old ones must still read empty.
    GameObject& reuse = world.scene.CreateObject("b");
    reuse.AddComponent<Recorder>();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
}

TEST_F(SceneTest, HooksRunInLifecycleOrder) {
    GameObject& object = world.scene.CreateObject("a");
    object.AddComponent<Recorder>();
    world.Step(2);
    // Switching off runs the disabled hook at once, and the next step adds nothing. Switching on
    // again runs the enabled hook but not a second start; the final step still gives a full frame
    // before the deferred destroy.
    object.SetActive(false);
    world.Step();
    object.SetActive(true);
    world.scene.Destroy(object);
    world.scene.Destroy(object);  // a second destroy does nothing
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.created", "a.enabled", "a.start", "a.frame",
                                             "a.late", "a.frame", "a.late", "a.disabled",
                                             "a.enabled", "a.frame", "a.late", "a.disabled",
                                             "a.destroyed"}));
}

TEST_F(SceneTest, DestroyNowDisablesThenDestroysTheWholeTreeAndDetachesIt) {
    GameObject& parent = world.scene.CreateObject("parent");
    GameObject& child = world.scene.CreateObject("child", &parent.transform());
    GameObject& root = world.scene.CreateObject("root");
    parent.transform().SetParent(&root.transform());
    parent.AddComponent<Recorder>();
    child.AddComponent<Recorder>();
    log.clear();

    world.scene.DestroyNow(parent);
    // The whole tree is disabled, parent first, before the first destroy hook runs, so a destroy
    // hook here finds no component of the tree still enabled.
    EXPECT_EQ(log, (std::vector<std::string>{"parent.disabled", "child.disabled",
                                             "parent.destroyed", "child.destroyed"}));
    EXPECT_EQ(root.transform().childCount(), 0);
    EXPECT_EQ(world.scene.Find("child"), nullptr);
    world.Step();
    EXPECT_EQ(world.scene.objectCount(), 1u);
}

TEST_F(SceneTest, InactiveParentKeepsChildrenDisabledUntilReactivated) {
    GameObject& parent = world.scene.CreateObject("parent");
    GameObject& child = world.scene.CreateObject("child", &parent.transform());
    child.AddComponent<Recorder>();
    parent.SetActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    world.Step();
    // The child is already off through its parent, so this runs no hook; it just keeps the child
    // off when the parent comes back. No child.start appears because the one step in this test ran
    // while the child was inactive.
    child.SetActive(false);
    parent.SetActive(true);  // child still off itself
    child.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"child.created", "child.enabled", "child.disabled",
                                             "child.enabled"}));
    // Moving an object under an inactive parent disables it as well.
    GameObject& off = world.scene.CreateObject("off");
    off.SetActive(false);
    log.clear();
    child.transform().SetParent(&off.transform());
    EXPECT_EQ(log, (std::vector<std::string>{"child.disabled"}));
}

// Components that change the scene while it iterates them.
class Spawner : public platform::Component {
public:
    int frames = 0;

protected:
    void OnFrame() override {
        ++frames;
        if (frames == 1) {
            GameObject& spawned = scene().CreateObject("spawned");
            spawned.AddComponent<Recorder>();
        }
    }
};

class Killer : public platform::Component {
public:
    // Reads empty until a test sets it and again once the victim is destroyed, so the frame hook
    // then does nothing.
    Ref<GameObject> victim;
    bool now = false;
    bool disableOnly = false;

protected:
    void OnFrame() override {
        if (GameObject* target = victim.Get()) {
            // disableOnly is checked first and wins over now; with both false the victim gets the
            // deferred destroy.
            if (disableOnly) {
                target->SetActive(false);
            } else if (now) {
                scene().DestroyNow(*target);
            } else {
                scene().Destroy(*target);
            }
        }
    }
};

TEST_F(SceneTest, ComponentAddedDuringFrameStartsBeforeItsFirstUpdateNextFrame) {
    world.scene.CreateObject("spawner").AddComponent<Spawner>();
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"spawned.created", "spawned.enabled"}));
    log.clear();
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"spawned.start", "spawned.frame", "spawned.late"}));
}

struct KillCase {
    const char* name;
    bool now;
    bool disableOnly;
    std::vector<std::string> expected;
};

class SceneKillTest : public SceneTest, public testing::WithParamInterface<KillCase> {};

TEST_P(SceneKillTest, VictimThatAlreadyRanThisFrameIsRemovedAsAsked) {
    const KillCase& c = GetParam();
    GameObject& victim = world.scene.CreateObject("victim");
    victim.AddComponent<Recorder>();
    Killer& killer = world.scene.CreateObject("killer").AddComponent<Killer>();
    killer.now = c.now;
    killer.disableOnly = c.disableOnly;
    // Runs with no victim set, which gets the start hook out of the way. The victim was created
    // first, so in the next step it updates before the killer acts.
    world.Step();
    killer.victim = victim;
    log.clear();
    world.Step();
    EXPECT_EQ(log, c.expected) << c.name;
}

// The late hook remains just in the deferred case, where the victim lives to the end of the frame.
// The names become part of the test names, so they must be unique and use characters GoogleTest
// accepts.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SceneKillTest,
    testing::Values(
        KillCase{"deferred", false, false,
                 {"victim.frame", "victim.late", "victim.disabled", "victim.destroyed"}},
        KillCase{"now", true, false, {"victim.frame", "victim.disabled", "victim.destroyed"}},
        KillCase{"disable", false, true, {"victim.frame", "victim.disabled"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, VictimLaterInOrderIsSkippedAtOnceUnlessItsDestroyIsDeferred) {
    // Killer first, victim second in creation order. A deferred destroy lets the victim live
    // out the frame; destroying it now or disabling it skips its update at once.
    const std::vector<std::vector<std::string>> expected = {
        {"start", "frame", "late", "disabled", "destroyed"},
        {"start", "disabled", "destroyed"},
        {"start", "disabled"}};
    for (int kind = 0; kind < 3; ++kind) {
        GameObject& killerObject = world.scene.CreateObject("killer");
        Killer& killer = killerObject.AddComponent<Killer>();
        GameObject& victim = world.scene.CreateObject("victim" + std::to_string(kind));
        victim.AddComponent<Recorder>();
        killer.now = kind == 1;
        killer.disableOnly = kind == 2;
        killer.victim = victim;
        // Drops the created and enabled entries. Start still appears in the three lists, even
        // where the frame hook is skipped, because the victim's start hook runs before the
        // killer's frame hook.
        log.clear();
        world.Step();
        std::vector<std::string> named;
        for (const auto& hook : expected[static_cast<size_t>(kind)]) {
            named.push_back("victim" + std::to_string(kind) + "." + hook);
        }
        EXPECT_EQ(log, named) << "kind " << kind;
        world.scene.DestroyNow(killerObject);
    }
}

TEST_F(SceneTest, FrameWalkSeesAComponentSwitchedOnDuringIt_PastManySwitchedOffOnes) {
    // The walk skips what is off (the object pool's spares) without looking at it, yet a
    // component switched back on during the walk, further along, still updates in it.
    GameObject& waker = world.scene.CreateObject("waker");
    Scripted& script = waker.AddComponent<Scripted>();
    for (int i = 0; i < 150; ++i) {
        GameObject& parked = world.scene.CreateObject("parked");
        parked.AddComponent<Scripted>();
        parked.SetActive(false);
    }
    GameObject& sleeper = world.scene.CreateObject("sleeper");
    sleeper.AddComponent<Recorder>();
    world.Step();
    sleeper.SetActive(false);
    // The waker was created first and the sleeper last, with 150 switched-off objects between
    // them, so the walk has yet to reach the sleeper when this hook runs.
    script.onFrame = [&](Scripted&) { sleeper.SetActive(true); };
    log.clear();
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"sleeper.enabled", "sleeper.frame", "sleeper.late"}));
}

TEST_F(SceneTest, ComponentLookupOnObjectAndDescendants) {
    GameObject& root = world.scene.CreateObject("root");
    GameObject& a = world.scene.CreateObject("a", &root.transform());
    GameObject& b = world.scene.CreateObject("b", &a.transform());
    Recorder& deep = b.AddComponent<Recorder>();
    EXPECT_EQ(root.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &deep);
    EXPECT_EQ(b.GetComponentInParent<Recorder>(), &deep);
    // Switching off a also makes b inactive in the hierarchy, so the default search passes over
    // deep; the true argument includes inactive objects.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &deep);
    std::vector<Recorder*> found;
    root.GetComponentsInChildren(found, true);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_EQ(root.transform().Find("a/b"), &b.transform());
    EXPECT_EQ(b.transform().Find("../.."), &root.transform());
    EXPECT_EQ(root.transform().Find("a/missing"), nullptr);
}

// ---- hooks that change the scene while it walks it ----

TEST_F(SceneTest, HookThatSwitchesItsObjectOffWhileBeingEnabled_LeavesTheRestOfTheTreeOff) {
    GameObject& screen = world.scene.CreateObject("screen");
    // Off from the start, so adding components runs no enabled hook and the later SetActive
    // enables the whole tree in one walk.
    screen.SetActive(false);
    Scripted& hider = screen.AddComponent<Scripted>();
    bool hideOnce = true;
    hider.onEnabled = [&](Scripted& self) {
        if (std::exchange(hideOnce, false)) {
            self.gameObject().SetActive(false);
        }
    };
    Recorder& sibling = screen.AddComponent<Recorder>();
    Recorder& child =
        world.scene.CreateObject("child", &screen.transform()).AddComponent<Recorder>();
    log.clear();

    screen.SetActive(true);
    EXPECT_FALSE(screen.activeSelf());
    EXPECT_FALSE(sibling.isActiveAndEnabled());
    EXPECT_FALSE(child.isActiveAndEnabled());
    // The walk must stop once the hook has switched the object off: sibling and child get no
    // enabled hook, and so no disabled hook to match.
    EXPECT_TRUE(log.empty());
    screen.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"screen.enabled", "child.enabled"}));
}

TEST_F(SceneTest, HookThatDestroysAnEarlierSiblingNow_DoesNotMakeTheWalkSkipTheNextOne) {
    GameObject& parent = world.scene.CreateObject("parent");
    parent.SetActive(false);
    Recorder& first = parent.AddComponent<Recorder>();
    // Destroys a component the walk has already passed. Removing it from the list at once would
    // move last into an index already visited, and last would stay off; so the entry stays until
    // the end of the frame.
    parent.AddComponent<Scripted>().onEnabled = [&](Scripted& self) {
        self.scene().DestroyNow(first);
    };
    Recorder& last = parent.AddComponent<Recorder>();
    GameObject& a = world.scene.CreateObject("a", &parent.transform());
    GameObject& b = world.scene.CreateObject("b", &parent.transform());
    // The same case for child objects: b destroys a, which comes before it, and c must still be
    // reached.
    b.AddComponent<Scripted>().onEnabled = [&](Scripted& self) { self.scene().DestroyNow(a); };
    Recorder& c = world.scene.CreateObject("c", &parent.transform()).AddComponent<Recorder>();

    parent.SetActive(true);
    EXPECT_TRUE(last.isActiveAndEnabled());
    EXPECT_TRUE(c.isActiveAndEnabled());
    EXPECT_NE(parent.GetComponent<Recorder>(), &first) << "look-ups skip it at once";
    EXPECT_EQ(parent.components().size(), 3u) << "it leaves the list at the end of the frame";
    world.Step();
    EXPECT_EQ(parent.components().size(), 2u);
}

class DestroysItselfWhenDisabled : public platform::Component {
public:
    static inline int destroyed = 0;

protected:
    // Being destroyed runs this hook, which asks for the same destroy again; the nested call must
    // not run OnDestroyed a second time.
    void OnDisabled() override { scene().DestroyNow(*this); }
    void OnDestroyed() override { ++destroyed; }
};

TEST_F(SceneTest, DestroyHooksThatDestroyMore_RunOnceAndReleaseEverySlotOnce) {
    // A component that destroys itself from its disabling hook while being destroyed, and a
    // child whose destroy hook destroys its parent.
    DestroysItselfWhenDisabled::destroyed = 0;
    GameObject& holder = world.scene.CreateObject("holder");
    world.scene.DestroyNow(holder.AddComponent<DestroysItselfWhenDisabled>());
    EXPECT_EQ(DestroysItselfWhenDisabled::destroyed, 1);

    GameObject& parent = world.scene.CreateObject("parent");
    GameObject& child = world.scene.CreateObject("child", &parent.transform());
    // The parent is destroyed from inside its child's destruction, so that destroy meets a child
    // already on its way out and must not release it twice. Only holder is left to count
    // afterwards.
    child.AddComponent<Scripted>().onDestroyed = [&](Scripted& self) {
        self.scene().DestroyNow(parent);
    };
    world.scene.DestroyNow(child);
    EXPECT_EQ(world.scene.objectCount(), 1u);
    world.Step();

    // Freed slots are handed out once each.
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Recorder>> components;
    for (int i = 0; i < 4; ++i) {
        GameObject& object = world.scene.CreateObject("fresh");
        objects.emplace_back(object);
        components.emplace_back(object.AddComponent<Recorder>());
    }
    // If a slot had been released twice, two of the new objects or components would share it, and
    // an earlier reference would read empty or find another component.
    for (size_t i = 0; i < objects.size(); ++i) {
        ASSERT_TRUE(objects[i]);
        EXPECT_EQ(objects[i]->GetComponent<Recorder>(), components[i].Get());
    }
    EXPECT_EQ(world.scene.objectCount(), 5u);
}

TEST_F(SceneTest, ObjectsThatDestroyHooksPutUnderADoomedObjectGoWithIt) {
    GameObject& keeper = world.scene.CreateObject("keeper");
    GameObject& doomed = world.scene.CreateObject("doomed");
    GameObject& rider = world.scene.CreateObject("rider", &doomed.transform());
    Scripted& hooks = doomed.AddComponent<Scripted>();
    // Moves rider out after the destroy has begun; it already belongs to the doomed tree and still
    // goes with it.
    hooks.onDisabled = [&](Scripted&) { rider.transform().SetParent(&keeper.transform()); };
    hooks.onDestroyed = [](Scripted& self) {
        // Adds an object under self during its destruction. It is created and destroyed with no
        // enabled or disabled hook between, as the log shows.
        self.scene().CreateObject("debris", &self.transform()).AddComponent<Recorder>();
    };
    log.clear();

    world.scene.DestroyNow(doomed);
    EXPECT_EQ(log, (std::vector<std::string>{"debris.created", "debris.destroyed"}));
    EXPECT_EQ(keeper.transform().childCount(), 0) << "a doomed object moved out is let go";
    world.Step(2);
    EXPECT_EQ(world.scene.objectCount(), 1u);
    EXPECT_EQ(world.scene.Find("debris"), nullptr);
}

// The loop has no end, so its routine is still running when the world is torn down.
class Looper : public platform::Component {
public:
    platform::Routine Loop() {
        for (;;) {
            co_await platform::seconds(1.0f);
        }
    }
};

TEST(SceneTeardownTest, StopsRoutinesAndDestroysPooledAndPendingObjects) {
    int destroyed = 0;
    auto counted = [&](GameObject& object) {
        object.AddComponent<Scripted>().onDestroyed = [&](Scripted&) { ++destroyed; };
    };
    {
        World world;
        platform::Scene& scene = world.scene;
        GameObject& looping = scene.CreateObject("looping");
        counted(looping);
        Looper& looper = looping.AddComponent<Looper>();
        looper.StartRoutine(looper.Loop());
        counted(scene.CreateObject("parked", &scene.pool().root().transform()));
        GameObject& pending = scene.CreateObject("pending");
        counted(pending);
        scene.Destroy(pending);
        world.Step();
        GameObject& late = scene.CreateObject("late");
        counted(late);
        // Queued with no step to follow, so teardown itself must finish this destroy. The step
        // above already dealt with pending; looping, parked and late remain, which makes four in
        // all.
        scene.Destroy(late);
        EXPECT_EQ(scene.runningRoutineCount(), 1u);
    }
    EXPECT_EQ(destroyed, 4);
}

TEST_F(SceneTest, ClockCapsTheScaledStepAndHonoursTimeScale) {
    world.Step(1, 0.5f);
    EXPECT_FLOAT_EQ(platform::Time::unscaledDeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(platform::Time::deltaTime(), 0.1f);
    platform::Time::SetTimeScale(0.0f);
    world.Step(1, 0.02f);
    EXPECT_FLOAT_EQ(platform::Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(platform::Time::time(), 0.1f);
    platform::Time::SetTimeScale(2.0f);
    world.Step(1, 0.02f);
    EXPECT_FLOAT_EQ(platform::Time::deltaTime(), 0.04f);
    // The frame at scale zero is counted too, although game time stayed at 0.1 s through it.
    // Unscaled time adds up 0.5, 0.02 and 0.02 to 0.54.
    EXPECT_EQ(platform::Time::frameCount(), 3u);
    EXPECT_NEAR(platform::Time::unscaledTime(), 0.54f, 1e-6f);
}

}  // namespace
