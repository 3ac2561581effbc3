/*
 * Feeds small JSON catalogues, built in memory, to SegmentCatalogue::Parse and checks either the
 * linked objects that come back or the file and JSON pointer of the ContentError it throws. The
 * tests start from ValidDocument, a catalogue that parses, and each rejection case spoils a fresh
 * copy, so the expected pointer stems from that one change. Prefabs are looked up in the shared
 * template library, so the helpers add the templates there before a document naming them is
 * parsed. Templates stay in that library between tests, so one id stands for one description
 * during the whole run.
 */
#include "road/segment_catalogue.h"

#include <functional>

#include <gtest/gtest.h>

#include "platform/content_loader.h"
#include "platform/template_library.h"
#include "road_fixtures.h"
#include "support/names.h"
#include "traffic/register_traffic_components.h"

namespace {

using game::SegmentCatalogue;
using nlohmann::json;

// The file name Parse gives its single document; the rejection loop expects to read it back from
// each error.
constexpr const char* kFile = "catalogue/test.json";

// Three points 5 apart, from z = -5 to z = 5, which match the Entrance and Exit positions written
// by Template below.
json Lane(float x) {
    return {{"bezier", {{x, 0, -5}, {x, 0, 0}, {x, 0, 5}}}};
}

// Each template made here names spawn tree "t", so a document that uses it must define "t" in one
// of its files. Keys left out on purpose, such as allow180Rotation, let the tests see the
// defaults.
json Template(const char* theme, const char* type, json successors) {
    return {{"segment", "t"},
            {"theme", theme},
            {"segmentType", type},
            {"chanceReduction", 0.25},
            {"Path", {Lane(1.75f), Lane(-1.75f)}},
            {"Entrance", {{"position", {0, 0, -5}}}},
            {"Exit", {{"position", {0, 0, 5}}, {"angle", {0, 90, 0}}}},
            {"nextPossibleMainSegments", std::move(successors)}};
}

// The smallest catalogue that still uses each kind of link: a and b name each other as successors,
// both name tree t, t holds leaf by name and another node written in place, and leaf names
// randomizer r. A new value is returned per call, so a test may change its copy freely.
json ValidDocument() {
    // Has to precede the parse: the document refers to the piece by id, and an id the library
    // cannot find is rejected.
    road_test::EmptyTemplate("test/catalogue/piece");
    return {
        {"randomizers", {{"r", {{"minScaleMultiplier", {0.5, 1, 1}}, {"rotateY", true}}}}},
        {"spawnTrees",
         {{"t",
           {{"resetRotationAfterSpawn", true},
            {"possibleSegments", {{{"prefab", "test/catalogue/piece"}, {"rngWeight", 1}}}},
            {"Subsegments",
             {{{"position", {1, 0, 0}}, {"segment", "leaf"}, {"chanceToNotSpawn", 0.5}},
              {{"position", {2, 0, 0}},
               {"segment", {{"subsegmentMode", "OR"}, {"possibleSegments", json::array()}}}}}}}},
          {"leaf",
           {{"transformRandomizer", "r"},
            {"possibleSegments",
             {{{"prefab", "test/catalogue/piece"}}, {{"prefab", nullptr}, {"rngWeight", 2}}}}}}}},
        {"segments",
         {{"a",
           Template("Forest", "straight", {{{"nextPossibleMainSegment", "b"}, {"rngWeight", 2}}})},
          {"b", Template("Village", "rails", {{{"nextPossibleMainSegment", "a"}}})}}}};
}

// The pointer of the inline spawn node `levels` below the top of tree t's second child.
std::string DeepInline(int levels) {
    // This pointer is already level 1, so the loop below starts at 1 and adds one step per further
    // level. DeepInline(3), for example, ends in
    // /segment/Subsegments/0/segment/Subsegments/0/segment.
    std::string pointer = "/spawnTrees/t/Subsegments/1/segment";
    for (int i = 1; i < levels; ++i) {
        pointer += "/Subsegments/0/segment";
    }
    return pointer;
}

// A template object holding a road object, nested one level down, on that lane path.
std::string RoadObject(int32_t pathNumber) {
    // The template names an InteractiveObstacle component, and the catalogue tests set up no
    // RoadWorld that would register that type.
    game::RegisterTrafficComponents();
    // Each lane path needs an id of its own, because road_test::Template returns the existing
    // template for a known id and ignores the new description. Adding 1 keeps the minus sign out
    // of the id: path -1 becomes road_object_0 and path 2 becomes road_object_3.
    const std::string id = "test/catalogue/road_object_" + std::to_string(pathNumber + 1);
    road_test::Template(
        id,
        {{"children",
          {{{"name", "Cone"},
            {"components", {{{"type", "InteractiveObstacle"}, {"pathNumber", pathNumber}}}}}}}});
    return id;
}

// Parses one document as a whole catalogue. A broken document makes this throw, so tests that
// expect a rejection call it inside a try block.
std::unique_ptr<SegmentCatalogue> Parse(const json& document) {
    return SegmentCatalogue::Parse({SegmentCatalogue::Document{kFile, document}});
}

TEST(SegmentCatalogueTest, ValidCatalogue_IsReadWithEveryField) {
    const auto catalogue = Parse(ValidDocument());
    const game::MainSegment* a = catalogue->FindSegment("a");
    const game::MainSegment* b = catalogue->FindSegment("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Objects of nlohmann::json keep their keys sorted, so "a" precedes "b" however the document
    // was written.
    EXPECT_EQ(catalogue->segments(), (std::vector<const game::MainSegment*>{a, b}));
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->theme, game::Theme::Forest);
    EXPECT_EQ(b->segmentType, game::SegmentType::rails);
    EXPECT_FLOAT_EQ(a->chanceReduction, 0.25f);
    // The document does not mention this field, so the value seen is the default.
    EXPECT_FALSE(a->allow180Rotation);
    ASSERT_EQ(a->PathCount(), 2);
    EXPECT_EQ(a->Path[1].Point(2), glm::vec3(-1.75f, 0, 5));
    EXPECT_EQ(a->Entrance.position, glm::vec3(0, 0, -5));
    EXPECT_EQ(a->Exit.angle, glm::vec3(0, 90, 0));
    ASSERT_EQ(a->nextPossibleMainSegments.size(), 1u);
    // Compared by address: a successor must be the catalogue's own template and not a copy. As a
    // and b name each other, the links can be completed only once both exist.
    EXPECT_EQ(a->nextPossibleMainSegments[0].nextPossibleMainSegment, b);
    EXPECT_EQ(a->nextPossibleMainSegments[0].rngWeight, 2);
    // The document gives b's successor no weight, so this is the default of 1.
    EXPECT_EQ(b->nextPossibleMainSegments[0].rngWeight, 1);

    const game::GenericSegment& top = *a->segment;
    // A named tree is one shared object, so the segment and the lookup by name must yield the same
    // address.
    EXPECT_EQ(&top, catalogue->FindSpawnTree("t"));
    EXPECT_TRUE(top.resetRotationAfterSpawn);
    ASSERT_EQ(top.Subsegments.size(), 2u);
    EXPECT_EQ(top.Subsegments[0].segment, catalogue->FindSpawnTree("leaf"));
    EXPECT_FLOAT_EQ(top.Subsegments[0].chanceToNotSpawn, 0.5f);
    const game::GenericSegment& inlineNode = *top.Subsegments[1].segment;
    EXPECT_EQ(inlineNode.subsegmentMode, game::SubsegmentMode::OR);
    // An empty list written out stays empty. Leaving the key out altogether is rejected, as two
    // cases further down show.
    EXPECT_TRUE(inlineNode.possibleSegments.empty());
    const game::GenericSegment& leaf = *top.Subsegments[0].segment;
    EXPECT_EQ(leaf.transformRandomizer, catalogue->FindRandomizer("r"));
    EXPECT_EQ(leaf.transformRandomizer->minScaleMultiplier, glm::vec3(0.5f, 1, 1));
    // The randomizer sets only the lower bound, so the upper one has to come out as 1 on each
    // axis.
    EXPECT_EQ(leaf.transformRandomizer->maxScaleMultiplier, glm::vec3(1));
    EXPECT_EQ(leaf.possibleSegments[0].prefab,
              platform::TemplateLibrary::Instance().Find("test/catalogue/piece"));
    // A null prefab is kept as an entry without a template and does not vanish from the list.
    EXPECT_EQ(leaf.possibleSegments[1].prefab, nullptr);
    // The piece is named in both t and leaf but counts once, and the null entry does not count.
    EXPECT_EQ(catalogue->prefabs().size(), 1u);
}

TEST(SegmentCatalogueTest, Names_AreSharedByEveryFileOfACatalogue) {
    json first = ValidDocument();
    json second = {
        {"segments", {{"c", Template("City", "left", {{{"nextPossibleMainSegment", "a"}}})}}}};
    // Makes the references run both ways: b in the first file now names c in the second, while c
    // names a and tree t in the first. Reading the files one by one and resolving names at once
    // would fail whichever came first.
    first["segments"]["b"]["nextPossibleMainSegments"][0]["nextPossibleMainSegment"] = "c";
    const auto catalogue =
        SegmentCatalogue::Parse({SegmentCatalogue::Document{"catalogue/one.json", first},
                                 SegmentCatalogue::Document{"catalogue/two.json", second}});
    EXPECT_EQ(catalogue->FindSegment("b")->nextPossibleMainSegments[0].nextPossibleMainSegment,
              catalogue->FindSegment("c"));
    EXPECT_EQ(catalogue->FindSegment("c")->segment, catalogue->FindSpawnTree("t"));
}

// One way to spoil a valid document and the place where the error must be reported. The text
// members are plain pointers, so whatever they point to must outlive the table.
struct Rejection {
    const char* what;
    std::function<void(json&)> change;
    const char* pointer;
};

TEST(SegmentCatalogueTest, BrokenCatalogues_AreRejectedWithFileAndPointer) {
    // Held in a named string because the table below keeps only its c_str(). The node one level
    // past kSpawnDepth is the first that is too deep, so the pointer follows the constant if it
    // changes.
    const std::string deepInline = DeepInline(platform::content_limits::kSpawnDepth + 1);
    const Rejection cases[] = {
        {"no lane paths", [](json& d) { d["segments"]["a"]["Path"] = json::array(); },
         "/segments/a/Path"},
        {"a lane path of one point",
         [](json& d) {
             d["segments"]["a"]["Path"][1]["bezier"] = {{0, 0, 0}};
         },
         "/segments/a/Path/1/bezier"},
        {"a successor that does not exist",
         [](json& d) {
             d["segments"]["a"]["nextPossibleMainSegments"][0]["nextPossibleMainSegment"] = "zz";
         },
         "/segments/a/nextPossibleMainSegments/0/nextPossibleMainSegment"},
        {"a successor of type end", [](json& d) { d["segments"]["b"]["segmentType"] = "end"; },
         "/segments/a/nextPossibleMainSegments/0/nextPossibleMainSegment"},
        {"a template of type end",
         [](json& d) {
             // Nothing names c as a successor, so the error lands on its own type. In the case
             // above, b is of type end as well, but the link from a is what gets reported.
             d["segments"]["c"] = Template("City", "end", {{{"nextPossibleMainSegment", "a"}}});
         },
         "/segments/c/segmentType"},
        {"a negative successor weight",
         [](json& d) { d["segments"]["b"]["nextPossibleMainSegments"][0]["rngWeight"] = -1; },
         "/segments/b/nextPossibleMainSegments/0/rngWeight"},
        {"a negative template weight",
         [](json& d) { d["spawnTrees"]["leaf"]["possibleSegments"][1]["rngWeight"] = -2; },
         "/spawnTrees/leaf/possibleSegments/1/rngWeight"},
        {"no successors",
         [](json& d) { d["segments"]["a"]["nextPossibleMainSegments"] = json::array(); },
         "/segments/a/nextPossibleMainSegments"},
        {"a top level of weight 0 only",
         [](json& d) { d["spawnTrees"]["t"]["possibleSegments"][0]["rngWeight"] = 0; },
         "/spawnTrees/t/possibleSegments"},
        {"a top level that may draw an empty entry",
         [](json& d) {
             // The same null entry is accepted in leaf, which spawns below another node. Here t is
             // the top level of a segment, which must not come out empty.
             d["spawnTrees"]["t"]["possibleSegments"].push_back({{"prefab", nullptr}});
         },
         "/spawnTrees/t/possibleSegments"},
        {"a spawn tree that does not exist",
         [](json& d) { d["segments"]["b"]["segment"] = "nope"; }, "/segments/b/segment"},
        {"a spawn tree that contains itself",
         [](json& d) {
             // Since t already holds leaf, this closes the circle t, leaf, t. The report names
             // leaf, where the circle closes, and not t.
             d["spawnTrees"]["leaf"]["Subsegments"] = {{{"segment", "t"}}};
         },
         "/spawnTrees/leaf"},
        {"a randomizer that does not exist",
         [](json& d) { d["spawnTrees"]["leaf"]["transformRandomizer"] = "x"; },
         "/spawnTrees/leaf/transformRandomizer"},
        {"a template object that does not exist",
         [](json& d) {
             d["spawnTrees"]["leaf"]["possibleSegments"][0]["prefab"] = "test/catalogue/missing";
         },
         "/spawnTrees/leaf/possibleSegments/0/prefab"},
        {"a chance outside 0 to 1",
         [](json& d) { d["spawnTrees"]["t"]["Subsegments"][0]["chanceToNotSpawn"] = 1.5; },
         "/spawnTrees/t/Subsegments/0/chanceToNotSpawn"},
        {"an unknown theme", [](json& d) { d["segments"]["a"]["theme"] = "Desert"; },
         "/segments/a/theme"},
        {"an unknown key", [](json& d) { d["segments"]["a"]["colour"] = "red"; },
         "/segments/a/colour"},
        {"a missing entrance", [](json& d) { d["segments"]["b"].erase("Entrance"); },
         "/segments/b"},
        {"a spawn node without possibleSegments (it would hold one empty entry)",
         [](json& d) { d["spawnTrees"]["leaf"].erase("possibleSegments"); }, "/spawnTrees/leaf"},
        {"an inline spawn node without possibleSegments",
         [](json& d) {
             // The counterpart of the inline node in ValidDocument, which is accepted because it
             // writes its empty list out.
             d["spawnTrees"]["t"]["Subsegments"][1]["segment"].erase("possibleSegments");
         },
         "/spawnTrees/t/Subsegments/1/segment"},
        {"spawn nodes written in place too deep",
         [](json& d) {
             json node = {{"possibleSegments", json::array()}};
             // Wraps the node 40 times, giving 41 nested levels. The older node becomes child 0 of
             // the newer one, which is the shape DeepInline spells out.
             for (int i = 0; i < 40; ++i) {
                 node = {{"possibleSegments", json::array()},
                         {"Subsegments", {{{"segment", node}}}}};
             }
             d["spawnTrees"]["t"]["Subsegments"][1]["segment"] = node;
         },
         deepInline.c_str()},
        {"named spawn trees chained too deep",
         [](json& d) {
             // Each tree names the next and n40 ends the chain, so all names resolve and no circle
             // arises; depth is the one fault. No segment uses these trees, so unused trees are
             // checked too. The expected n33 is a literal and does not follow a constant as the
             // inline case does.
             for (int i = 0; i < 40; ++i) {
                 d["spawnTrees"][platform_test::Numbered("n", i)] = {
                     {"possibleSegments", json::array()},
                     {"Subsegments", {{{"segment", platform_test::Numbered("n", i + 1)}}}}};
             }
             d["spawnTrees"]["n40"] = {{"possibleSegments", json::array()}};
         },
         "/spawnTrees/n33"},
        {"a template weight whose sums could overflow",
         [](json& d) { d["spawnTrees"]["leaf"]["possibleSegments"][0]["rngWeight"] = 2147483647; },
         "/spawnTrees/leaf/possibleSegments/0/rngWeight"},
        {"a successor weight above the cap",
         [](json& d) { d["segments"]["a"]["nextPossibleMainSegments"][0]["rngWeight"] = 1000001; },
         "/segments/a/nextPossibleMainSegments/0/rngWeight"},
        {"a lane path of too many points",
         [](json& d) {
             json points = json::array();
             // Steps of 0.01 put the last of the 4097 points at z = 40.96, far below the
             // coordinate the next case rejects, so the count alone is at fault.
             for (int i = 0; i < 4097; ++i) {
                 points.push_back({0, 0, i * 0.01});
             }
             d["segments"]["a"]["Path"][0]["bezier"] = points;
         },
         "/segments/a/Path/0/bezier"},
        {"a lane point far beyond the world",
         [](json& d) {
             // The expected pointer ends in /1/2: point 1, component z. Coordinates are checked
             // one number at a time.
             d["segments"]["a"]["Path"][0]["bezier"][1] = {0, 0, 1e6};
         },
         "/segments/a/Path/0/bezier/1/2"},
        {"a spawn point far beyond the world",
         [](json& d) {
             d["spawnTrees"]["t"]["Subsegments"][0]["position"] = {-2e5, 0, 0};
         },
         "/spawnTrees/t/Subsegments/0/position/0"},
        {"a float beyond the float range",
         [](json& d) { d["segments"]["a"]["chanceReduction"] = 1e39; },
         "/segments/a/chanceReduction"},
        {"an enumeration one past its last name", [](json& d) { d["segments"]["a"]["theme"] = 4; },
         "/segments/a/theme"},
        {"an integer with a fraction",
         [](json& d) { d["segments"]["a"]["nextPossibleMainSegments"][0]["rngWeight"] = 2.5; },
         "/segments/a/nextPossibleMainSegments/0/rngWeight"},
        {"a road object on a lane path the segment lacks",
         [](json& d) { d["spawnTrees"]["leaf"]["possibleSegments"][0]["prefab"] = RoadObject(2); },
         "/spawnTrees/leaf/possibleSegments/0/prefab"},
        {"a road object on a negative lane path",
         [](json& d) { d["spawnTrees"]["leaf"]["possibleSegments"][0]["prefab"] = RoadObject(-1); },
         "/spawnTrees/leaf/possibleSegments/0/prefab"},
        {"a scale multiplier beyond the scale range",
         [](json& d) {
             d["randomizers"]["r"]["minScaleMultiplier"] = {0.5, 5000, 1};
         },
         "/randomizers/r/minScaleMultiplier/1"},
        {"an exit turned a million degrees",
         [](json& d) {
             d["segments"]["a"]["Exit"]["angle"] = {0, 1e6, 0};
         },
         "/segments/a/Exit/angle/1"},
        {"named trees that multiply past what one segment may build",
         [](json& d) {
             // 300 times 300 objects of one template each.
             json outer = json::array();
             json inner = json::array();
             // Each list is modest and the nesting is three deep (outer, inner, leaf), yet a
             // segment using outer would spawn leaf 300 * 300 = 90000 times. The count therefore
             // has to multiply through named trees and not merely add up what is written.
             for (int i = 0; i < 300; ++i) {
                 outer.push_back({{"segment", "inner"}});
                 inner.push_back({{"segment", "leaf"}});
             }
             d["spawnTrees"]["outer"] = {{"possibleSegments", json::array()},
                                         {"Subsegments", outer}};
             d["spawnTrees"]["inner"] = {{"possibleSegments", json::array()},
                                         {"Subsegments", inner}};
             // The error is expected at this link, since the limit applies to what one segment
             // builds.
             d["segments"]["a"]["segment"] = "outer";
         },
         "/segments/a/segment"},
    };
    // Every case gets a fresh document, so changes cannot add up. A wrongly accepted case is a
    // non-fatal failure and the remaining ones still run, whereas an exception of another type
    // leaves the loop and ends the test.
    for (const Rejection& c : cases) {
        json document = ValidDocument();
        c.change(document);
        try {
            Parse(document);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const platform::ContentError& error) {
            EXPECT_EQ(error.file(), kFile) << c.what;
            EXPECT_EQ(error.pointer(), c.pointer) << c.what << ": " << error.what();
        }
    }
}

TEST(SegmentCatalogueTest, ReadingRules_AreTheTemplates) {
    json document = ValidDocument();
    // Theme numbers start at 0 and end at 3: 1 is City here, and 4 is rejected above as one past
    // the last.
    document["segments"]["a"]["theme"] = 1;          // an enumeration by its number
    document["segments"]["a"]["segmentType"] = 5.0;  // whole, written with a point
    document["segments"]["a"]["nextPossibleMainSegments"][0]["rngWeight"] = 3.0;
    // Accepted as it stands; the rejection table has 1000001 as too large for a successor weight.
    // This value and the road object below have no check of their own: the test fails if Parse
    // throws.
    document["spawnTrees"]["leaf"]["possibleSegments"][0]["rngWeight"] = 1000000;
    // The segments have lane paths 0 and 1, so path 1 is the highest a road object may use here.
    // Path 2 is rejected above.
    document["spawnTrees"]["leaf"]["possibleSegments"][0]["prefab"] = RoadObject(1);
    const auto catalogue = Parse(document);
    const game::MainSegment& a = *catalogue->FindSegment("a");
    EXPECT_EQ(a.theme, game::Theme::City);
    EXPECT_EQ(a.segmentType, game::SegmentType::rails);
    EXPECT_EQ(a.nextPossibleMainSegments[0].rngWeight, 3);
}

TEST(SegmentCatalogueTest, RoadObjectLaneMessage_NamesTheTemplateTheObjectAndTheSegment) {
    json document = ValidDocument();
    document["spawnTrees"]["leaf"]["possibleSegments"][0]["prefab"] = RoadObject(2);
    try {
        Parse(document);
        ADD_FAILURE() << "accepted";
    } catch (const platform::ContentError& error) {
        // RoadObject(2) registers the id ending in 3, hence the two different numbers in the text.
        // Segment b uses the same tree and lanes, but the message names a.
        EXPECT_EQ(error.message(),
                  "\"test/catalogue/road_object_3\" has a road object on lane path 2 "
                  "(test/catalogue/road_object_3.json: /children/0/components/0/pathNumber), but "
                  "segment template \"a\" has lane paths 0 to 1");
    }
}

TEST(SegmentCatalogueTest, NameDefinedTwice_IsRejectedWhereItIsRepeated) {
    const json document = ValidDocument();
    try {
        // The second file repeats a with identical content, and its references all resolve through
        // the first file. The repeated name alone must cause the error, and the error must carry
        // the second file's name.
        SegmentCatalogue::Parse(
            {SegmentCatalogue::Document{"catalogue/one.json", document},
             SegmentCatalogue::Document{"catalogue/two.json",
                                        {{"segments", {{"a", document["segments"]["a"]}}}}}});
        ADD_FAILURE() << "accepted";
    } catch (const platform::ContentError& error) {
        EXPECT_EQ(error.file(), "catalogue/two.json");
        EXPECT_EQ(error.pointer(), "/segments/a");
    }
}

}  // namespace
