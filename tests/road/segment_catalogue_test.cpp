#include "road/segment_catalogue.h"

#include <functional>

#include <gtest/gtest.h>

#include "platform/content_loader.h"
#include "road_fixtures.h"

namespace {

using game::SegmentCatalogue;
using nlohmann::json;

constexpr const char* kFile = "catalogue/test.json";

json Lane(float x) {
    return {{"bezier", {{x, 0, -5}, {x, 0, 0}, {x, 0, 5}}}};
}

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

json ValidDocument() {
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

std::unique_ptr<SegmentCatalogue> Parse(const json& document) {
    return SegmentCatalogue::Parse({SegmentCatalogue::Document{kFile, document}});
}

TEST(SegmentCatalogueTest, ValidCatalogue_IsReadWithEveryField) {
    const auto catalogue = Parse(ValidDocument());
    const game::MainSegment* a = catalogue->FindSegment("a");
    const game::MainSegment* b = catalogue->FindSegment("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(catalogue->segments(), (std::vector<const game::MainSegment*>{a, b}));
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->theme, game::Theme::Forest);
    EXPECT_EQ(b->segmentType, game::SegmentType::rails);
    EXPECT_FLOAT_EQ(a->chanceReduction, 0.25f);
    EXPECT_FALSE(a->allow180Rotation);
    ASSERT_EQ(a->PathCount(), 2);
    EXPECT_EQ(a->Path[1].Point(2), glm::vec3(-1.75f, 0, 5));
    EXPECT_EQ(a->Entrance.position, glm::vec3(0, 0, -5));
    EXPECT_EQ(a->Exit.angle, glm::vec3(0, 90, 0));
    ASSERT_EQ(a->nextPossibleMainSegments.size(), 1u);
    EXPECT_EQ(a->nextPossibleMainSegments[0].nextPossibleMainSegment, b);
    EXPECT_EQ(a->nextPossibleMainSegments[0].rngWeight, 2);
    EXPECT_EQ(b->nextPossibleMainSegments[0].rngWeight, 1);

    const game::GenericSegment& top = *a->segment;
    EXPECT_EQ(&top, catalogue->FindSpawnTree("t"));
    EXPECT_TRUE(top.resetRotationAfterSpawn);
    ASSERT_EQ(top.Subsegments.size(), 2u);
    EXPECT_EQ(top.Subsegments[0].segment, catalogue->FindSpawnTree("leaf"));
    EXPECT_FLOAT_EQ(top.Subsegments[0].chanceToNotSpawn, 0.5f);
    const game::GenericSegment& inlineNode = *top.Subsegments[1].segment;
    EXPECT_EQ(inlineNode.subsegmentMode, game::SubsegmentMode::OR);
    EXPECT_TRUE(inlineNode.possibleSegments.empty());
    const game::GenericSegment& leaf = *top.Subsegments[0].segment;
    EXPECT_EQ(leaf.transformRandomizer, catalogue->FindRandomizer("r"));
    EXPECT_EQ(leaf.transformRandomizer->minScaleMultiplier, glm::vec3(0.5f, 1, 1));
    EXPECT_EQ(leaf.transformRandomizer->maxScaleMultiplier, glm::vec3(1));
    EXPECT_EQ(leaf.possibleSegments[0].prefab,
              platform::TemplateLibrary::Instance().Find("test/catalogue/piece"));
    EXPECT_EQ(leaf.possibleSegments[1].prefab, nullptr);
    EXPECT_EQ(catalogue->prefabs().size(), 1u);
}

TEST(SegmentCatalogueTest, Names_AreSharedByEveryFileOfACatalogue) {
    json first = ValidDocument();
    json second = {
        {"segments", {{"c", Template("City", "left", {{{"nextPossibleMainSegment", "a"}}})}}}};
    first["segments"]["b"]["nextPossibleMainSegments"][0]["nextPossibleMainSegment"] = "c";
    const auto catalogue =
        SegmentCatalogue::Parse({SegmentCatalogue::Document{"catalogue/one.json", first},
                                 SegmentCatalogue::Document{"catalogue/two.json", second}});
    EXPECT_EQ(catalogue->FindSegment("b")->nextPossibleMainSegments[0].nextPossibleMainSegment,
              catalogue->FindSegment("c"));
    EXPECT_EQ(catalogue->FindSegment("c")->segment, catalogue->FindSpawnTree("t"));
}

struct Rejection {
    const char* what;
    std::function<void(json&)> change;
    const char* pointer;
};

TEST(SegmentCatalogueTest, BrokenCatalogues_AreRejectedWithFileAndPointer) {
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
             d["spawnTrees"]["t"]["possibleSegments"].push_back({{"prefab", nullptr}});
         },
         "/spawnTrees/t/possibleSegments"},
        {"a spawn tree that does not exist",
         [](json& d) { d["segments"]["b"]["segment"] = "nope"; }, "/segments/b/segment"},
        {"a spawn tree that contains itself",
         [](json& d) {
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
    };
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

TEST(SegmentCatalogueTest, NameDefinedTwice_IsRejectedWhereItIsRepeated) {
    const json document = ValidDocument();
    try {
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
