/*
 * Checks the whole way from template JSON to live objects: reading fields, nesting templates,
 * resolving references, refusing bad content with a file and pointer, and loading templates and
 * scenes from disk. Most tests add JSON text to the shared TemplateLibrary and instantiate the
 * asset into the fixture's world; the error tests catch a ContentError and compare where it
 * points. The Lamp component has fields of many kinds, so one component can exercise the reader.
 * Library, registry and content root are shared by the tests, so the fixture clears the library
 * around each one and tests that move the root put it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/box_collider.h"
#include "platform/component_registry.h"
#include "platform/content_loader.h"
#include "platform/field_reader.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "support/world.h"

using platform::ContentError;
using platform::GameObject;
using platform::Ref;
using platform::TemplateLibrary;

namespace {

// END has the value 2 but no name in ReadFields, so a mood of 2 is refused like other numbers past
// the last name.
enum class Mood : int32_t { Calm, Busy, END };

// A component with fields of many kinds: numbers, text, a vector, an enum, references to an object
// and to a component, a template and a list. The field resolvedAtCreation is not read from JSON;
// the creation hook sets it.
class Lamp : public platform::Component {
public:
    float brightness = 0.5f;
    int32_t count = 1;
    bool blinking = false;
    std::string label;
    glm::vec3 offset{0.0f};
    Mood mood = Mood::Calm;
    Ref<GameObject> target;
    Ref<platform::BoxCollider> trigger;
    const platform::TemplateAsset* spare = nullptr;
    std::vector<int32_t> steps;
    bool resolvedAtCreation = false;

    // The keys given here are the ones a Lamp accepts. A key that is not read, such as the
    // misspelt "brightnes", is reported as an unknown field, so a new field needs a line here
    // before templates can use it.
    void ReadFields(platform::FieldReader& fields) override {
        fields.Read("brightness", brightness);
        fields.Read("count", count);
        fields.Read("blinking", blinking);
        fields.Read("label", label);
        fields.Read("offset", offset);
        fields.ReadEnum("mood", mood, {"Calm", "Busy"});
        fields.Read("target", target);
        fields.Read("trigger", trigger);
        fields.Read("spare", spare);
        fields.Read("steps", steps);
    }

protected:
    // Notes whether the target was already bound when the hook ran. A check made after Instantiate
    // could not tell early resolving from late.
    void OnCreated() override { resolvedAtCreation = static_cast<bool>(target); }
};

class TemplateTest : public testing::Test {
protected:
    // Components must be registered before templates name them. Clearing here as well as in
    // TearDown keeps out templates left by tests that do not use this fixture.
    void SetUp() override {
        platform::RegisterPlatformComponents();
        platform::ComponentRegistry::Instance().Register<Lamp>("Lamp");
        TemplateLibrary::Instance().Clear();
    }
    void TearDown() override { TemplateLibrary::Instance().Clear(); }

    // No file name is passed, so errors name the id with ".json" added: "test/bad" is reported as
    // "test/bad.json".
    static const platform::TemplateAsset& Add(const std::string& id, const char* json) {
        return TemplateLibrary::Instance().Add(id, nlohmann::json::parse(json));
    }
    platform_test::World world;
};

TEST_F(TemplateTest, BuildsTreeWithFieldsNestedTemplatesAndRelativeReferences) {
    // The wheel goes in first because the car names it, both as a nested template and in the spare
    // field, and both are looked up when the car is added.
    Add("test/wheel", R"({"name": "Wheel", "scale": 0.5,
        "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]})");
    // Some values are written in their less usual form on purpose: 3.0 is a whole number and
    // passes as an integer, and mood 1 stands for Busy. From Body, "../Wheels/Front" climbs to the
    // car and down again, while "/Wheels/Front" starts at the car, so the two references end at
    // the same object.
    Add("test/car", R"({
        "name": "Car", "tag": "Player",
        "children": [
            {"name": "Body", "position": [0, 1, 0], "rotation": [0, 90, 0],
             "components": [{"type": "Lamp", "brightness": 2, "count": 3.0, "blinking": true,
                             "label": "ż", "offset": [1, 2, 3], "mood": 1,
                             "target": "../Wheels/Front", "trigger": "/Wheels/Front",
                             "spare": "test/wheel"}]},
            {"name": "Wheels", "children": [
                {"template": "test/wheel", "name": "Front", "position": [0, 0, 1.5]},
                {"template": "test/wheel", "active": false}]}]})");

    GameObject& car = world.scene.Instantiate(TemplateLibrary::Instance().Load("test/car"));
    EXPECT_EQ(car.tag(), "Player");
    Lamp* lamp = car.GetComponentInChildren<Lamp>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->brightness, 2.0f);
    EXPECT_EQ(lamp->count, 3);
    EXPECT_TRUE(lamp->blinking);
    EXPECT_EQ(lamp->label, "ż");
    EXPECT_EQ(lamp->offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(lamp->mood, Mood::Busy);
    // A turn of 90 degrees about y brings forward onto the x axis, so angles in the JSON are
    // degrees and not radians.
    EXPECT_NEAR(lamp->transform().forward().x, 1.0f, 1e-5f);
    ASSERT_TRUE(lamp->target);
    EXPECT_EQ(lamp->target->name(), "Front");
    EXPECT_TRUE(lamp->resolvedAtCreation) << "references resolve before the creation hooks";
    ASSERT_TRUE(lamp->trigger);
    // The same path gives an object for one field and that object's BoxCollider for the other; the
    // type of the reference decides.
    EXPECT_EQ(&lamp->trigger->gameObject(), lamp->target.Get());
    // A template field holds the library's asset itself; nothing is instantiated for it.
    EXPECT_EQ(lamp->spare, TemplateLibrary::Instance().Find("test/wheel"));
    GameObject& front = *lamp->target;
    // The placed wheel keeps the scale its own template gives and takes the position from the
    // place where it is used.
    EXPECT_FLOAT_EQ(front.transform().localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(front.transform().localPosition().z, 1.5f);
    // The second placement gives no name, so it is called Wheel after its template.
    platform::Transform* second = car.transform().Find("Wheels/Wheel");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->gameObject().activeSelf());
    EXPECT_EQ(car.sourceTemplate(), TemplateLibrary::Instance().Find("test/car"));
}

// One piece of bad content. The pointer must match exactly, while the words need only occur
// somewhere in the message. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct BadTemplate {
    const char* name;
    const char* json;
    const char* pointer;
    const char* words;
};

// Inherits the registration and clearing of TemplateTest, so each case starts with an empty
// library.
class TemplateErrorTest : public TemplateTest, public testing::WithParamInterface<BadTemplate> {};

TEST_P(TemplateErrorTest, RejectedWithFileAndPointer) {
    const BadTemplate& bad = GetParam();
    try {
        Add("test/bad", bad.json);
        FAIL() << "accepted " << bad.name;
    } catch (const ContentError& error) {
        EXPECT_EQ(error.file(), "test/bad.json");
        EXPECT_EQ(error.pointer(), bad.pointer);
        EXPECT_NE(std::string(error.what()).find(bad.words), std::string::npos) << error.what();
    }
}

// Several numbers are chosen to look harmless once narrowed. 18446744073709551615 would become -1
// as a 32-bit integer, and 4294967297, which is 2 to the 32nd plus 1, would become 1, so the range
// has to be checked before the conversion. 3.5e38 lies just above the largest 32-bit float, about
// 3.4e38. For lists and vectors the pointer goes on to the index of the bad element, as in
// "/steps/1".
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrorTest,
    testing::Values(
        BadTemplate{"unknown_field",
                    R"({"children": [{"components": [{"type": "Lamp", "brightnes": 1}]}]})",
                    "/children/0/components/0/brightnes", "unknown field"},
        BadTemplate{"wrong_type", R"({"components": [{"type": "Lamp", "count": 1.5}]})",
                    "/components/0/count", "expected an integer"},
        BadTemplate{"bad_enum", R"({"components": [{"type": "Lamp", "mood": "Angry"}]})",
                    "/components/0/mood", "Calm, Busy"},
        BadTemplate{"unknown_type", R"({"components": [{"type": "Teapot"}]})", "/components/0/type",
                    "unknown component type"},
        BadTemplate{"unknown_key", R"({"childs": []})", "/childs", "unknown key"},
        BadTemplate{"bad_vector", R"({"position": [1, 2]})", "/position", "3 numbers"},
        BadTemplate{"int_too_big", R"({"components": [{"type": "Lamp", "count": 3000000000}]})",
                    "/components/0/count", "to 2147483647"},
        BadTemplate{"int_wraps_to_minus_one",
                    R"({"components": [{"type": "Lamp", "count": 18446744073709551615}]})",
                    "/components/0/count", "to 2147483647"},
        BadTemplate{"float_beyond_float_range",
                    R"({"components": [{"type": "Lamp", "brightness": 1e39}]})",
                    "/components/0/brightness", "32-bit float"},
        BadTemplate{
            "float_just_beyond_the_largest",
            R"({"children": [{"components": [{"type": "Lamp", "offset": [0, 3.5e38, 0]}]}]})",
            "/children/0/components/0/offset/1", "32-bit float"},
        BadTemplate{"enum_one_past_the_last_name",
                    R"({"components": [{"type": "Lamp", "mood": 2}]})", "/components/0/mood",
                    "Calm, Busy"},
        BadTemplate{"position_far_beyond_the_world", R"({"position": [0, 0, -2e5]})", "/position/2",
                    "a coordinate from -100000 to 100000"},
        BadTemplate{"missing_template_in_a_field",
                    R"({"components": [{"type": "Lamp", "spare": "test/nowhere"}]})",
                    "/components/0/spare", "no such file"},
        BadTemplate{"int_list_too_big",
                    R"({"components": [{"type": "Lamp", "steps": [1, 4294967297]}]})",
                    "/components/0/steps/1", "to 2147483647"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemplateTest, PathsFromTheRootStartAtTheRootOfTheTemplateThatWritesThem) {
    // The leading slash means the axle's root here, and must go on meaning that when the axle is
    // placed inside another template.
    Add("test/axle", R"({"name": "Axle", "children": [
        {"name": "Hub", "components": [{"type": "BoxCollider"}]},
        {"name": "Spoke", "components": [{"type": "Lamp", "target": "/Hub"}]}]})");
    // The truck has a Hub of its own, so "/Hub" names two different objects depending on who wrote
    // it. The Lamp on Rear is written by the truck, although it sits on the root of the nested
    // axle, so its paths start at the truck.
    Add("test/truck", R"({"name": "Truck", "children": [
        {"name": "Hub"},
        {"template": "test/axle", "name": "Rear",
         "components": [{"type": "Lamp", "target": "/Hub", "trigger": "/Rear/Hub"}]}]})");

    GameObject& truck = world.scene.Instantiate(*TemplateLibrary::Instance().Find("test/truck"));
    const Lamp* inner = truck.transform().Find("Rear/Spoke")->gameObject().GetComponent<Lamp>();
    const Lamp* outer = truck.transform().Find("Rear")->gameObject().GetComponent<Lamp>();
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    // Written in the axle: the Hub below Rear.
    EXPECT_EQ(inner->target.Get(), &truck.transform().Find("Rear/Hub")->gameObject());
    // Written in the truck: the Hub directly below the truck.
    EXPECT_EQ(outer->target.Get(), &truck.transform().Find("Hub")->gameObject());
    ASSERT_TRUE(outer->trigger) << "an outer template reaches into the nested one's parts";
    EXPECT_EQ(&outer->trigger->gameObject(), inner->target.Get());
}

TEST_F(TemplateTest, AssetsHandedOutStayValidWhenTheirIdIsReplacedOrForgotten) {
    // A scene file loaded a second time adds its inline objects under the same ids again.
    GameObject& built = world.scene.Instantiate(Add("test/kept", R"({"name": "First"})"));
    // Adding under a known id must make a new asset and leave the old one alone, since the built
    // object still points at the first.
    const platform::TemplateAsset& second = Add("test/kept", R"({"name": "Second"})");
    EXPECT_EQ(TemplateLibrary::Instance().Find("test/kept"), &second);
    TemplateLibrary::Instance().Clear();
    EXPECT_EQ(TemplateLibrary::Instance().Find("test/kept"), nullptr);
    // These reads go through a pointer and a reference obtained before Clear. They work only
    // because Clear forgets the ids without destroying the assets.
    EXPECT_EQ(built.sourceTemplate()->root().name, "First");
    EXPECT_EQ(second.root().name, "Second");
}

TEST_F(TemplateTest, ReferencePaths_AreCheckedWhenTheTemplateLoads) {
    Add("test/hubbed", R"({"name": "Hubbed", "children": [{"name": "Hub"}]})");
    // Paths start at Bulb, which lies two levels below the root. So "../../Body/Typo" reaches the
    // root and Body before it fails, and "../../.." takes one step more than there are parents.
    const struct {
        const char* name;
        const char* lamp;  // the Lamp's reference fields, on the object Body/Bulb
        const char* pointer;
        const char* words;
    } cases[] = {
        {"nothing there", R"("target": "Nowhere")", "/children/0/children/0/components/0/target",
         "no object at \"Nowhere\""},
        {"a typo on the way", R"("target": "../../Body/Typo")",
         "/children/0/children/0/components/0/target", "no object at"},
        {"out of the template", R"("target": "../../..")",
         "/children/0/children/0/components/0/target", "in this template"},
        {"an object without the component", R"("trigger": "/Wheel")",
         "/children/0/children/0/components/0/trigger", "no component of the kind"},
        {"into a nested template's parts, wrongly", R"("target": "/Wheel/Hub/Rim")",
         "/children/0/children/0/components/0/target", "no object at"},
    };
    for (const auto& c : cases) {
        // The Lamp's fields are pasted into the same tree for each row, so the pointers differ
        // only in their last part. Wheel has no collider, which makes "/Wheel" a real object but a
        // wrong trigger.
        const std::string json = std::string(R"({"children": [
            {"name": "Body", "components": [{"type": "BoxCollider"}], "children": [
                {"name": "Bulb", "components": [{"type": "Lamp", )") +
                                 c.lamp + R"(}]}]},
            {"template": "test/hubbed", "name": "Wheel"}]})";
        try {
            Add("test/bad", json.c_str());
            ADD_FAILURE() << "accepted " << c.name;
        } catch (const ContentError& error) {
            EXPECT_EQ(error.file(), "test/bad.json") << c.name;
            EXPECT_EQ(error.pointer(), c.pointer) << c.name;
            EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos) << error.what();
        }
        // A refused template must not stay in the library, where a later lookup would find it half
        // checked.
        EXPECT_EQ(TemplateLibrary::Instance().Find("test/bad"), nullptr) << c.name;
    }
    // The same tree with correct paths loads: ".." is Body, which has the BoxCollider, and
    // "/Wheel/Hub" reaches into the nested template.
    EXPECT_NO_THROW(Add("test/good", R"({"children": [
        {"name": "Body", "components": [{"type": "BoxCollider"}], "children": [
            {"name": "Bulb", "components": [{"type": "Lamp", "trigger": "..",
                                             "target": "/Wheel/Hub"}]}]},
        {"template": "test/hubbed", "name": "Wheel"}]})"));
}

TEST_F(TemplateTest, LimitsOfDepthAreCheckedBeforeTheyCanExhaustTheStack) {
    // Wraps an empty object in the given number of children arrays, so the tree has one level more
    // than the argument: chain(2) is three objects deep.
    auto chain = [](int32_t levels) {
        std::string json;
        for (int32_t i = 0; i < levels; ++i) {
            json += R"({"children": [)";
        }
        json += "{}";
        for (int32_t i = 0; i < levels; ++i) {
            json += "]}";
        }
        return json;
    };
    const int32_t limit = platform::content_limits::kTemplateDepth;
    // One wrap fewer than the limit gives exactly the limit in levels, the deepest tree allowed.
    EXPECT_EQ(Add("test/deepest", chain(limit - 1).c_str()).height(), limit);
    try {
        Add("test/bad", chain(limit).c_str());
        ADD_FAILURE();
    } catch (const ContentError& error) {
        // The pointer stops at the first object that is too deep, with one "/children/0" for each
        // step down to it. The message checked next spells out 32, so it has to change together
        // with kTemplateDepth.
        EXPECT_EQ(error.pointer().size(), std::string("/children/0").size() * limit);
        EXPECT_NE(std::string(error.what()).find("deeper than 32"), std::string::npos);
    }
    // A nested template counts with all its levels where it is placed.
    Add("test/three", chain(2).c_str());
    // The longest branch decides, not the sum of branches: the root and the 28 levels of chain(27)
    // make 29, while the branch with the nested template is only 4 deep.
    EXPECT_NO_THROW(Add("test/fits", (R"({"children": [)" + chain(limit - 5) + R"(,
        {"template": "test/three"}]})")
                                         .c_str()));
    // Three objects stand above the place where the 32 levels of "test/deepest" begin, which makes
    // 35. The error points at the template key, because neither file is too deep by itself.
    try {
        Add("test/bad", (std::string(R"({"children": [{"children": [{"children": [)") +
                         R"({"template": "test/deepest"}]}]}]})")
                            .c_str());
        ADD_FAILURE();
    } catch (const ContentError& error) {
        EXPECT_EQ(error.pointer(), "/children/0/children/0/children/0/template");
        EXPECT_NE(std::string(error.what()).find("35 levels deep"), std::string::npos)
            << error.what();
    }
}

TEST_F(TemplateTest, TemplatesLoadFromFilesAndAMissingNestedFileNamesTheReferringPointer) {
    // XDG_DATA_HOME must be set for the test run, as a path cannot be made from the null that
    // getenv returns otherwise.
    const auto folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "content";
    std::filesystem::create_directories(folder / "t");
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before the loader opens it.
    std::ofstream(folder / "t/outer.json") << R"({"children": [{"template": "t/inner"}]})";
    TemplateLibrary::Instance().loader().SetRoot(folder);
    try {
        TemplateLibrary::Instance().Load("t/outer");
        FAIL();
    } catch (const ContentError& error) {
        // The error names the file that holds the reference, not the absent one, so an author is
        // led to the line to correct.
        EXPECT_EQ(error.file(), "t/outer.json");
        EXPECT_EQ(error.pointer(), "/children/0/template");
    }
    // Once the inner file exists the same Load succeeds, so the failed attempt must not have been
    // remembered.
    std::ofstream(folder / "t/inner.json") << R"({"name": "Inner"})";
    const auto& outer = TemplateLibrary::Instance().Load("t/outer");
    EXPECT_EQ(world.scene.Instantiate(outer).transform().GetChild(0).gameObject().name(), "Inner");
    // A template that nests itself has to end in a ContentError and not in endless recursion.
    std::ofstream(folder / "t/loop.json") << R"({"children": [{"template": "t/loop"}]})";
    EXPECT_THROW(TemplateLibrary::Instance().Load("t/loop"), ContentError);
    // The loader is shared and outlives the test, so the root is put back for the tests that
    // follow.
    TemplateLibrary::Instance().loader().SetRoot(platform::ContentLoader::DefaultRoot());
}

}  // namespace

namespace {

// Global because the components are created from JSON and a test has no way to hand them a list.
// It has to be emptied before it is used.
std::vector<std::string> creationOrder;

// Writes down its object's name when created, which makes the building order visible.
class Manager : public platform::Component {
protected:
    void OnCreated() override { creationOrder.push_back(gameObject().name()); }
};

TEST_F(TemplateTest, SceneFileBuildsItsObjectsInTheOrderItLists) {
    platform::ComponentRegistry::Instance().Register<Manager>("Manager");
    const auto folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "content";
    std::filesystem::create_directories(folder / "scenes");
    std::filesystem::create_directories(folder / "managers");
    std::ofstream(folder / "managers/audio.json")
        << R"({"name": "Audio", "components": [{"type": "Manager"}]})";
    // An entry is either the id of a template file or an object written in place. Mixing the two
    // shows that files are not built ahead of inline objects.
    std::ofstream(folder / "scenes/game.json") << R"({"objects": [
        "managers/audio",
        {"name": "Progress", "components": [{"type": "Manager"}]},
        {"name": "Menus", "components": [{"type": "Manager"}]}]})";
    TemplateLibrary::Instance().loader().SetRoot(folder);
    creationOrder.clear();
    platform::LoadSceneFile(world.scene, "scenes/game");
    EXPECT_EQ(creationOrder, (std::vector<std::string>{"Audio", "Progress", "Menus"}));

    // The first scene has a name of the wrong type. In the second the first entry is fine, so the
    // pointer must give the index of the entry that fails.
    std::ofstream(folder / "scenes/broken.json") << R"({"objects": [{"name": 3}]})";
    std::ofstream(folder / "scenes/missing.json")
        << R"({"objects": ["managers/audio", "managers/gone"]})";
    for (const auto& [scene, pointer] : {std::pair{"scenes/broken", "/objects/0/name"},
                                         std::pair{"scenes/missing", "/objects/1"}}) {
        try {
            platform::LoadSceneFile(world.scene, scene);
            ADD_FAILURE() << scene;
        } catch (const ContentError& error) {
            // A missing template is reported against the scene that lists it, as with nested
            // templates.
            EXPECT_EQ(error.file(), std::string(scene) + ".json");
            EXPECT_EQ(error.pointer(), pointer);
        }
    }
    TemplateLibrary::Instance().loader().SetRoot(platform::ContentLoader::DefaultRoot());
}

}  // namespace
