/*
 * Checks which box colliders the physics finds touching, and the enter and leave events that
 * World::Step delivers for them. Many tests place boxes, step, and read what the Recorder
 * components wrote through the static Recorder::log; others ask AreTouching or pairCount directly.
 * Two seeded tests hold the physics against a brute-force search over all pairs, one for a single
 * layout and one over 150 steps of random changes. The closing test loads colliders from JSON and
 * checks the layer fields and their error messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/box_collider.h"
#include "platform/component_registry.h"
#include "platform/content_loader.h"
#include "platform/object_pool.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "support/names.h"
#include "support/recorder.h"
#include "support/world.h"

using platform::BoxCollider;
using platform::GameObject;
using platform_test::Recorder;
using platform_test::Scripted;

namespace {

class PhysicsTest : public testing::Test {
protected:
    void SetUp() override { Recorder::log = &log; }
    void TearDown() override { Recorder::log = nullptr; }

    // The scene owns the object; the reference stays good until that object is destroyed.
    // isTrigger keeps its default, and the tests count on two such boxes being able to touch,
    // which two non-triggers cannot.
    BoxCollider& Box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1)) {
        GameObject& object = world.scene.CreateObject(name);
        object.transform().SetPosition(position);
        BoxCollider& collider = object.AddComponent<BoxCollider>();
        collider.size = size;
        object.AddComponent<Recorder>();
        return collider;
    }
    // Picks the trigger lines out of the log and then empties it, so a call returns what was heard
    // since the log was last cleared. Calling it just to drop old events is a valid use.
    std::vector<std::string> Events() {
        std::vector<std::string> events;
        for (const auto& line : log) {
            if (line.find("enter") != std::string::npos ||
                line.find("leave") != std::string::npos) {
                events.push_back(line);
            }
        }
        log.clear();
        return events;
    }

    std::vector<std::string> log;
    platform_test::World world;
};

TEST_F(PhysicsTest, EnterAndLeaveReachBothSidesWithTheOtherCollider) {
    BoxCollider& car = Box("car", glm::vec3(0, 0, -3));
    // The zone reaches from z -1 to 1. The car is 1 long, so at z -3 its near face is at -2.5,
    // which leaves a gap of 1.5.
    Box("zone", glm::vec3(0, 0, 0), glm::vec3(2, 2, 2));
    world.Step();
    EXPECT_TRUE(Events().empty());
    car.transform().SetPosition(glm::vec3(0, 0, -1.4f));  // faces 0.1 apart: overlapping
    world.Step();
    EXPECT_EQ(Events(), (std::vector<std::string>{"car.enter:zone", "zone.enter:car"}));
    world.Step();
    EXPECT_TRUE(Events().empty()) << "staying inside is not a new event";
    car.transform().SetPosition(glm::vec3(0, 0, 3));
    world.Step();
    EXPECT_EQ(Events(), (std::vector<std::string>{"car.leave:zone", "zone.leave:car"}));
}

TEST_F(PhysicsTest, OrientedBoxesUseTheirRotationNotTheirBoundingBoxes) {
    // A thin bar turned 45 degrees: its bounding box covers the probe's corner, the bar does not.
    BoxCollider& bar = Box("bar", glm::vec3(0), glm::vec3(0.2f, 1, 4));
    bar.transform().SetEulerAngles(glm::vec3(0, 45, 0));
    // Turned 45 degrees, the bar runs along x = z and its bounding box reaches about 1.48 each
    // way, which takes in this probe. Across the bar the probe is about 1.7 away, while the bar is
    // 0.1 thick on that side.
    BoxCollider& probe = Box("probe", glm::vec3(1.2f, 0, -1.2f), glm::vec3(0.5f));
    world.Step();
    EXPECT_TRUE(Events().empty());
    probe.transform().SetPosition(glm::vec3(1.0f, 0, 1.0f));  // along the bar
    world.Step();
    EXPECT_EQ(Events().size(), 2u);
    // Scale of the object scales the box.
    probe.transform().SetPosition(glm::vec3(3, 0, -3));
    world.Step();
    // Drops the leave events caused by moving the probe away, so the next count holds just the
    // enters.
    Events();
    // The bar's width grows from 0.2 to 10, so it reaches 5 to each side. The probe at (3, 0, -3)
    // lies about 4.24 out in that direction.
    bar.transform().SetLocalScale(glm::vec3(50, 1, 1));
    world.Step();
    EXPECT_EQ(Events().size(), 2u);
}

TEST_F(PhysicsTest, ColliderSwitchedOffDeactivatedOrDestroyedLeavesWithoutAnEvent) {
    for (int way = 0; way < 3; ++way) {
        // Each way gets its own height, 10 apart, so boxes left over from an earlier way cannot
        // touch the new ones.
        BoxCollider& a = Box(platform_test::Numbered("a", way), glm::vec3(0, 10.0f * way, 0));
        Box(platform_test::Numbered("b", way), glm::vec3(0.5f, 10.0f * way, 0));
        world.Step();
        EXPECT_EQ(Events().size(), 2u);
        if (way == 0) {
            a.SetEnabled(false);
        } else if (way == 1) {
            a.gameObject().SetActive(false);
        } else {
            world.scene.Destroy(a.gameObject());
        }
        // Two steps, so that an event arriving one frame late would be caught as well.
        world.Step(2);
        EXPECT_TRUE(Events().empty()) << "way " << way;
        EXPECT_EQ(world.scene.physics().pairCount(), 0u);
        if (way == 0) {
            a.SetEnabled(true);  // back on: a fresh enter
            world.Step();
            EXPECT_EQ(Events().size(), 2u);
            // Switched off again because the pairCount check of the later ways expects zero pairs
            // in the whole scene.
            a.SetEnabled(false);
            world.Step();
        }
    }
}

class DisableOnEnter : public platform::Component {
protected:
    void OnTriggerEntered(BoxCollider& other) override { other.gameObject().SetActive(false); }
};

TEST_F(PhysicsTest, ReceiverChecksTheOtherSideStillExistsBeforeDelivery) {
    BoxCollider& killer = Box("killer", glm::vec3(0));
    killer.gameObject().AddComponent<DisableOnEnter>();
    Box("victim", glm::vec3(0.5f, 0, 0));
    world.Step();
    // The victim was switched off by the killer's hook, so it hears nothing more.
    EXPECT_EQ(Events(), (std::vector<std::string>{"killer.enter:victim"}));
}

struct PartingCase {
    const char* name;
    bool backOnAtOnce;  // switched off and on again inside the hook: its pairs are dropped
    // Compared with a sorted list, so the entries must be written in sorted order.
    std::vector<std::string> nextFrame;
};

class PhysicsPartingTest : public PhysicsTest, public testing::WithParamInterface<PartingCase> {};

TEST_P(PhysicsPartingTest, ColliderSwitchedOffByAReceiver_IsNotHeardOfByTheOthers) {
    // Three boxes on one spot. When the killer hears the victim it switches it off; from then
    // on nobody may hear of the victim's pairs, which have left without an event.
    BoxCollider& killer = Box("killer", glm::vec3(0));
    Box("victim", glm::vec3(0.2f, 0, 0));
    Box("bystander", glm::vec3(0.4f, 0, 0));
    bool once = true;
    Scripted& hook = killer.gameObject().AddComponent<Scripted>();
    hook.onTriggerEntered = [&](Scripted&, BoxCollider& other) {
        // The exchange lets the hook act a single time. In the off_and_on case the killer hears
        // the victim again in the next frame, and that enter must run its course undisturbed.
        if (other.gameObject().name() == "victim" && std::exchange(once, false)) {
            other.gameObject().SetActive(false);
            // With backOnAtOnce false this repeats the state just set; with true the victim is
            // active again before the hook returns.
            other.gameObject().SetActive(GetParam().backOnAtOnce);
            // Marks the moment in the log. The killer's Recorder, added by Box before this hook,
            // is expected to have written its own line about the victim by then.
            log.push_back("victim switched off");
        }
    };
    world.Step();
    const auto off = std::find(log.begin(), log.end(), "victim switched off");
    ASSERT_NE(off, log.end());
    // The marker line itself contains "victim" but not "enter:", so starting the walk on it does
    // no harm.
    for (auto line = off; line != log.end(); ++line) {
        const bool trigger = line->find("enter:") != std::string::npos;
        EXPECT_FALSE(trigger && line->find("victim") != std::string::npos) << *line;
    }
    const std::vector<std::string> first = Events();
    // The pair without the victim must come through the switch-off: both of its sides are heard in
    // the same frame.
    for (const char* pair : {"bystander.enter:killer", "killer.enter:bystander"}) {
        EXPECT_NE(std::find(first.begin(), first.end(), pair), first.end()) << pair;
    }
    world.Step();
    std::vector<std::string> next = Events();
    std::sort(next.begin(), next.end());
    EXPECT_EQ(next, GetParam().nextFrame);
}

// Both sides of the victim's two pairs. Killer and bystander are absent because they have been
// touching since the frame before.
const std::vector<std::string> kVictimEntersAfresh = {
    "bystander.enter:victim", "killer.enter:victim", "victim.enter:bystander",
    "victim.enter:killer"};

INSTANTIATE_TEST_SUITE_P(Ways, PhysicsPartingTest,
                         testing::Values(PartingCase{"off", false, {}},
                                         PartingCase{"off_and_on", true, kVictimEntersAfresh}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, LeavingOneVolumeIsHeardBeforeEnteringTheNext) {
    // Two volumes side by side; the car jumps from one into the other and back. Which pair
    // comes first in the pair list depends on the colliders' slots, so both ways are crossed.
    Box("A", glm::vec3(0, 0, 0), glm::vec3(2));
    // A covers z -1 to 1 and B covers 2 to 4. The car is 0.5 long, so at z 0 it is inside A alone
    // and at z 3 inside B alone, and each jump ends one pair and starts another.
    Box("B", glm::vec3(0, 0, 3), glm::vec3(2));
    BoxCollider& car = Box("car", glm::vec3(0), glm::vec3(0.5f));
    world.Step();
    log.clear();
    for (const float z : {3.0f, 0.0f}) {
        car.transform().SetPosition(glm::vec3(0, 0, z));
        world.Step();
    }
    std::vector<std::string> heardByCar;
    for (const std::string& event : Events()) {
        // A match at position 0 means the line starts with "car.", which drops the lines heard by
        // A and B.
        if (event.rfind("car.", 0) == 0) {
            heardByCar.push_back(event);
        }
    }
    EXPECT_EQ(heardByCar, (std::vector<std::string>{"car.leave:A", "car.enter:B", "car.leave:B",
                                                    "car.enter:A"}));
}

TEST_F(PhysicsTest, PooledColliderDespawnedLeavesSilently_AndEntersAgainWhenRespawned) {
    // The template names both component types by string, so both are registered before it is
    // added.
    platform::RegisterPlatformComponents();
    platform_test::RegisterRecorder();
    const auto& asset = platform::TemplateLibrary::Instance().Add(
        "test/pooled_car", nlohmann::json::parse(R"({"name": "car",
            "components": [{"type": "BoxCollider"}, {"type": "Recorder"}]})"));
    Box("zone", glm::vec3(0), glm::vec3(4));
    GameObject& car = world.scene.pool().Spawn(asset);
    world.Step();
    EXPECT_EQ(Events().size(), 2u);
    world.scene.pool().Despawn(car);
    world.Step();
    EXPECT_TRUE(Events().empty());
    // The zone reaches 2 each way, so a car centred at x 1 is inside it from its first step.
    world.scene.pool().Spawn(asset, glm::vec3(1, 0, 0));
    world.Step();
    std::vector<std::string> events = Events();
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"car.enter:zone", "zone.enter:car"}));
}

TEST_F(PhysicsTest, PairsNeedOneTrigger_AndBoxesFollowTurnedScaledParents) {
    // A box under a parent turned 90 degrees and stretched 4 times along its own z reaches
    // 2 m along world x; the probe sits 1.8 m out.
    GameObject& parent = world.scene.CreateObject("parent");
    parent.transform().SetEulerAngles(glm::vec3(0, 90, 0));
    parent.transform().SetLocalScale(glm::vec3(1, 1, 4));
    GameObject& stretched = world.scene.CreateObject("stretched", &parent.transform());
    BoxCollider& box = stretched.AddComponent<BoxCollider>();
    // The probe covers x 1.7 to 1.9, inside the stretched reach of 2. If the parent's turn or
    // scale were ignored, the box would end well short of it.
    BoxCollider& probe = Box("probe", glm::vec3(1.8f, 0, 0), glm::vec3(0.2f));
    const struct {
        bool boxTrigger;
        bool probeTrigger;
        bool touching;
    } cases[] = {
        {true, true, true}, {true, false, true}, {false, true, true}, {false, false, false}};
    for (const auto& c : cases) {
        // The flags change on live colliders that do not move, so the physics has to read them
        // afresh in every step. The last case must end a pair that was touching.
        box.isTrigger = c.boxTrigger;
        probe.isTrigger = c.probeTrigger;
        world.Step();
        EXPECT_EQ(world.scene.physics().AreTouching(box, probe), c.touching)
            << c.boxTrigger << c.probeTrigger;
    }
}

}  // namespace

namespace {

TEST(PhysicsSweepTest, FindsExactlyThePairsABruteForceTestFinds) {
    platform_test::World world;
    // A fixed seed gives the same layout in every run, so a failure can be repeated.
    platform::SeededRandom random(11);
    std::vector<BoxCollider*> colliders;
    for (int i = 0; i < 120; ++i) {
        GameObject& object = world.scene.CreateObject("box");
        object.transform().SetPosition(glm::vec3(
            random.Range(-6.0f, 6.0f), random.Range(0.0f, 1.0f), random.Range(-60.0f, 60.0f)));
        object.transform().SetEulerAngles(glm::vec3(0, random.Range(0.0f, 360.0f), 0));
        BoxCollider& collider = object.AddComponent<BoxCollider>();
        collider.size = glm::vec3(random.Range(0.5f, 2.0f), 1.0f, random.Range(1.0f, 5.0f));
        colliders.push_back(&collider);
    }
    world.Step();
    size_t expected = 0;
    for (size_t i = 0; i < colliders.size(); ++i) {
        // Starting at i + 1 visits each unordered pair once: 120 boxes make 7140 pairs.
        for (size_t j = i + 1; j < colliders.size(); ++j) {
            const bool touching =
                platform::Overlaps(colliders[i]->WorldBox(), colliders[j]->WorldBox());
            expected += touching ? 1 : 0;
            EXPECT_EQ(world.scene.physics().AreTouching(*colliders[i], *colliders[j]), touching);
        }
    }
    // Together with the per-pair checks this rules out extra entries, such as the same pair listed
    // twice.
    EXPECT_EQ(world.scene.physics().pairCount(), expected);
    // Without enough real overlaps the comparison would pass while proving little.
    EXPECT_GT(expected, 10u);
}

}  // namespace

namespace {

using PairSet = std::set<std::pair<std::string, std::string>>;

// Puts the smaller name first, so a pair has one key whichever side is named first: ("zone",
// "car") and ("car", "zone") both give ("car", "zone").
std::pair<std::string, std::string> Ordered(const std::string& a, const std::string& b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// Every pair the physics may report, found the slow way.
PairSet BruteForcePairs(const std::vector<BoxCollider*>& colliders) {
    // Pairs are keyed by object name, so the colliders passed in need distinct names; two objects
    // sharing one would merge in the set.
    PairSet pairs;
    for (size_t i = 0; i < colliders.size(); ++i) {
        for (size_t j = i + 1; j < colliders.size(); ++j) {
            const BoxCollider& a = *colliders[i];
            const BoxCollider& b = *colliders[j];
            if (a.isActiveAndEnabled() && b.isActiveAndEnabled() && a.CanTouch(b) &&
                platform::Overlaps(a.WorldBox(), b.WorldBox())) {
                pairs.insert(Ordered(a.gameObject().name(), b.gameObject().name()));
            }
        }
    }
    return pairs;
}

TEST(PhysicsSweepTest, EventsOverRandomisedStepsMatchABruteForceModel) {
    // Boxes jump, spin, grow, change layers and trigger flags, switch off and on and are
    // destroyed and made anew; after every step the events heard must be exactly the changes
    // of the brute-force pair set, leaves before enters, and a switched-off side silent.
    platform_test::World world;
    std::vector<std::string> log;
    Recorder::log = &log;
    platform::SeededRandom random(5);
    std::vector<BoxCollider*> colliders;
    // Counts up and is not reset, so a rebuilt box gets a new name and cannot be mistaken for a
    // destroyed one still listed in the previous step's pairs.
    int32_t made = 0;
    auto make = [&]() {
        GameObject& object = world.scene.CreateObject(platform_test::Numbered("b", made++));
        object.AddComponent<Recorder>();
        colliders.push_back(&object.AddComponent<BoxCollider>());
    };
    for (int i = 0; i < 80; ++i) {
        make();
    }
    PairSet before;
    int32_t enteredTotal = 0;
    int32_t leftTotal = 0;
    for (int step = 0; step < 150; ++step) {
        std::set<std::string> silenced;  // their old pairs end without an event
        for (size_t i = 0; i < colliders.size(); ++i) {
            BoxCollider& c = *colliders[i];
            // The first step gives every box 0, which scatters them all. After that 0 to 12 change
            // something and higher draws leave the box alone, so many pairs carry over from step
            // to step.
            const int32_t what = step == 0 ? 0 : random.Range(0, 40);
            if (what == 0) {
                c.transform().SetPosition(
                    glm::vec3(random.Range(-4.0f, 4.0f), 0.0f, random.Range(-40.0f, 40.0f)));
                c.transform().SetEulerAngles(glm::vec3(0, random.Range(0.0f, 360.0f), 0));
                c.size = glm::vec3(random.Range(0.5f, 3.0f), 1.0f, random.Range(0.5f, 6.0f));
            } else if (what == 1) {
                c.layer = random.Range(0, 3);
                // The draw starts at 1, so the mask holds at least one layer.
                c.layerMask = static_cast<uint32_t>(random.Range(1, 8));
            } else if (what == 2) {
                c.isTrigger = !c.isTrigger;
            } else if (what == 3) {
                // Covers both directions. Switching off ends the pairs silently, and switching on
                // starts with no pairs, so marking the name changes nothing there.
                silenced.insert(c.gameObject().name());
                c.SetEnabled(!c.enabled());
            } else if (what == 4 && c.enabled()) {
                silenced.insert(c.gameObject().name());  // off and on again: a new collider
                c.SetEnabled(false);
                c.SetEnabled(true);
            } else if (what == 5) {
                // The name is copied before the destruction because c refers to a dead collider
                // afterwards.
                silenced.insert(c.gameObject().name());
                world.scene.DestroyNow(c.gameObject());
                // The next collider slides into slot i and the loop moves past it, so it sits out
                // this step.
                colliders.erase(colliders.begin() + static_cast<std::ptrdiff_t>(i));
                make();
            } else if (what < 13) {
                // A small nudge for draws 6 to 12, and also for a 4 drawn by a box that is
                // switched off, since the branch for 4 asks for an enabled one.
                c.transform().SetPosition(
                    c.transform().position() +
                    glm::vec3(random.Range(-0.5f, 0.5f), 0.0f, random.Range(-1.0f, 1.0f)));
            }
        }
        // Switching and destroying may have written lines of their own; from here the log holds
        // what the step produces.
        log.clear();
        world.Step();
        const PairSet now = BruteForcePairs(colliders);
        std::vector<std::string> expected;
        for (const auto& [a, b] : before) {
            // A pair that ended because one side was silenced is left out: nobody is told of it.
            if (!now.contains({a, b}) && !silenced.contains(a) && !silenced.contains(b)) {
                expected.push_back(a + ".leave:" + b);
                expected.push_back(b + ".leave:" + a);
                ++leftTotal;
            }
        }
        for (const auto& [a, b] : now) {
            // A silenced box that still overlaps its old partner counts as new. If b1 goes off and
            // on while over b2, both enters are expected and no leave.
            const bool wasTouching =
                before.contains({a, b}) && !silenced.contains(a) && !silenced.contains(b);
            if (!wasTouching) {
                expected.push_back(a + ".enter:" + b);
                expected.push_back(b + ".enter:" + a);
                ++enteredTotal;
            }
        }
        std::vector<std::string> heard;
        bool enterSeen = false;
        for (const std::string& line : log) {
            const bool enter = line.find(".enter:") != std::string::npos;
            const bool leave = line.find(".leave:") != std::string::npos;
            // Holds across the whole step and not per pair: once one enter has been heard, a leave
            // of whatever pair fails.
            EXPECT_FALSE(leave && enterSeen) << "leave after an enter at step " << step;
            enterSeen = enterSeen || enter;
            if (enter || leave) {
                heard.push_back(line);
            }
        }
        // The order of pairs within a step is not part of the model, so both lists are sorted
        // before they are compared.
        std::sort(expected.begin(), expected.end());
        std::sort(heard.begin(), heard.end());
        ASSERT_EQ(heard, expected) << "step " << step;
        EXPECT_EQ(world.scene.physics().pairCount(), now.size()) << "step " << step;
        before = now;
    }
    // Shows that the random changes really made and broke pairs, so the comparisons above had
    // something to compare.
    EXPECT_GT(enteredTotal, 200);
    EXPECT_GT(leftTotal, 200);
    Recorder::log = nullptr;
}

TEST_F(PhysicsTest, LayersMeetOnlyWhereBothMasksHoldTheOthersLayer) {
    BoxCollider& a = Box("a", glm::vec3(0));
    // The boxes overlap by half their width throughout, so the layers alone decide each case.
    BoxCollider& b = Box("b", glm::vec3(0.5f, 0, 0));
    const struct {
        int32_t layerA;
        uint32_t maskA;
        int32_t layerB;
        uint32_t maskB;
        bool touching;
    } cases[] = {
        {0, BoxCollider::kAllLayers, 0, BoxCollider::kAllLayers, true},
        {3, ~(1u << 3), 3, ~(1u << 3), false},  // scenery against scenery
        {3, ~(1u << 3), 1, BoxCollider::kAllLayers, true},
        {1, 1u << 2, 2, BoxCollider::kAllLayers, true},
        {1, 1u << 2, 2, 1u << 0, false},  // only one side wants the other
        {31, BoxCollider::kAllLayers, 0, 1u << 31, true},
    };
    // A pair passes when maskA has the bit of layerB and maskB has the bit of layerA. In the fifth
    // case A wants layer 2, which is B's, but B wants just layer 0 while A is on 1, so they do not
    // touch.
    for (const auto& c : cases) {
        a.layer = c.layerA;
        a.layerMask = c.maskA;
        b.layer = c.layerB;
        b.layerMask = c.maskB;
        world.Step();
        EXPECT_EQ(world.scene.physics().AreTouching(a, b), c.touching)
            << c.layerA << "/" << c.maskA << " vs " << c.layerB << "/" << c.maskB;
    }
}

TEST(BoxColliderFieldsTest, LayersAreReadAndCheckedFromContent) {
    platform::RegisterPlatformComponents();
    const struct {
        const char* fields;
        int32_t layer;
        uint32_t mask;
        // Null means the content must load; otherwise a piece of text the error message has to
        // contain.
        const char* error;
    } cases[] = {
        {R"({})", 0, BoxCollider::kAllLayers, nullptr},
        {R"({"layer": 4, "collidesWith": [0, 2]})", 4, 0b101u, nullptr},
        {R"({"collidesWith": []})", 0, 0u, nullptr},
        {R"({"layer": 32})", 0, 0, "/components/0/layer: must be a layer from 0 to 31"},
        {R"({"layer": -1})", 0, 0, "/components/0/layer: must be a layer from 0 to 31"},
        {R"({"collidesWith": [1, 40]})", 0, 0, "/components/0/collidesWith: every layer"},
    };
    int32_t n = 0;
    for (const auto& c : cases) {
        nlohmann::json fields = nlohmann::json::parse(c.fields);
        fields["type"] = "BoxCollider";
        nlohmann::json json = {{"name", "volume"}, {"components", {fields}}};
        // The library is one shared instance, so each case adds its template under an id of its
        // own.
        const std::string id = "test/layers_" + std::to_string(n++);
        platform_test::World world;
        try {
            // Adding and instantiating share the try block, so it does not matter which of the two
            // rejects the content.
            const auto& asset = platform::TemplateLibrary::Instance().Add(id, json);
            GameObject& object = world.scene.Instantiate(asset);
            // Reached when nothing was thrown, so a case that expects an error fails here.
            ASSERT_EQ(c.error, nullptr) << c.fields;
            const BoxCollider* collider = object.GetComponent<BoxCollider>();
            ASSERT_NE(collider, nullptr);
            // Bits 0 and 2 from [0, 2] make 0b101. An empty list gives 0, no layer at all, while a
            // missing field gives every layer.
            EXPECT_EQ(collider->layer, c.layer) << c.fields;
            EXPECT_EQ(collider->layerMask, c.mask) << c.fields;
        } catch (const platform::ContentError& error) {
            ASSERT_NE(c.error, nullptr) << c.fields << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

}  // namespace
