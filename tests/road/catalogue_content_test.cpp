// The authored catalogue, checked as the game uses it: templates loaded with the real
// component registry, segments placed by the SegmentManager's own rules.
#include <set>

#include <gtest/gtest.h>

#include "app/tools/catalogue_check.h"
#include "audio/register_audio_components.h"
#include "hazards/register_hazards_components.h"
#include "platform/animation/register_animation_components.h"
#include "platform/audio/register_audio_components.h"
#include "platform/box_collider.h"
#include "platform/content_loader.h"
#include "platform/render/register_render_components.h"
#include "road/segment_catalogue.h"
#include "road_fixtures.h"
#include "traffic/interactive_obstacle.h"
#include "traffic/special_care_area.h"

namespace {

using game::DangerType;
using game::InteractiveObstacle;
using game::MainSegment;
using game::SegmentType;
using game::SpecialCareArea;

// The catalogue with every component type its templates name.
const game::SegmentCatalogue& Catalogue() {
    // Types are registered before Load because the templates refer to components by name. Several
    // tests call this function, so registering again has to be harmless. The two
    // RegisterAudioComponents are different functions, one for the platform and one for the game.
    platform::RegisterPlatformComponents();
    platform::RegisterRenderComponents();
    platform::RegisterAudioComponents();
    game::RegisterAudioComponents();
    game::RegisterRoadComponents();
    game::RegisterTrafficComponents();
    platform::RegisterAnimationComponents();
    game::RegisterHazardsComponents();
    return game::SegmentCatalogue::Load(game::SegmentManager::kDefaultCatalogue);
}

TEST(CatalogueContentTest, FourHundredSegments_JoinSmoothlyAndVisitEveryLandscape) {
    const app::CatalogueCheckReport report = app::CheckCatalogue(400, 7);
    // Each problem becomes its own non-fatal failure, so one run lists them all and still checks
    // the figures below.
    for (const std::string& problem : report.problems) {
        ADD_FAILURE() << problem;
    }
    EXPECT_EQ(report.segments, 400);
    // The report holds the worst value met on the whole road, so a single bad joint is enough to
    // fail these bounds.
    EXPECT_LT(report.maxGap, 0.01f);
    EXPECT_LT(report.maxHeadingJumpDeg, 1.0f);
    EXPECT_LT(report.maxCarHeadingErrorDeg, 1.0f);
    EXPECT_TRUE(report.unreachable.empty());
    // One count per landscape; a landscape the road never reached shows up as a zero.
    for (const int32_t count : report.themes) {
        EXPECT_GT(count, 0);
    }
    // Landscapes change in stretches of a few hundred metres, not every segment.
    EXPECT_GT(report.meanStretchMetres, 150.0f);
    // Together the two bounds catch a road that changes landscape too often (a mean of 100) and
    // one that hardly changes (a mean of 900). Only the mean is checked, so one stretch may lie
    // outside them.
    EXPECT_LT(report.meanStretchMetres, 800.0f);
}

// The check runs no frames, so no car drives out of the window into the boundary: were the
// cars left behind kept, every step would move more of them and a long check would never end.
TEST(CatalogueContentTest, ALongCheck_KeepsOnlyTheCarsOfTheWindow) {
    const app::CatalogueCheckReport report = app::CheckCatalogue(600, 7);
    EXPECT_EQ(report.segments, 600);
    // Without this line the upper bound below would also pass on a road with no cars at all. That
    // bound, 8, is one more than the 7 cars the window allows.
    EXPECT_GT(report.mostCars, 0) << "the road spawns traffic";
    // A window of 7 segments, at most one car spawned in each.
    EXPECT_LE(report.mostCars, 8);
}

TEST(CatalogueContentTest, EveryLandscape_HasEveryRoadType) {
    // Templates that share a landscape and type collapse into one entry. Four landscapes times six
    // types means 24 pairs must be present, and each missing pair is reported separately.
    std::set<std::pair<game::Theme, SegmentType>> seen;
    for (const MainSegment* segment : Catalogue().segments()) {
        seen.emplace(segment->theme, segment->segmentType);
    }
    for (const game::Theme theme :
         {game::Theme::Forest, game::Theme::City, game::Theme::Valley, game::Theme::Village}) {
        for (const SegmentType type : {SegmentType::none, SegmentType::straight, SegmentType::gay,
                                       SegmentType::right, SegmentType::left, SegmentType::rails}) {
            EXPECT_TRUE(seen.count({theme, type}))
                << game::ThemeName(theme) << " has no " << game::SegmentTypeName(type) << " piece";
        }
    }
}

TEST(CatalogueContentTest, LanePaths_RunSideBySideWithPathZeroOnTheRight) {
    for (const MainSegment* segment : Catalogue().segments()) {
        SCOPED_TRACE(segment->name);
        ASSERT_EQ(segment->PathCount(), 2);
        // The loop below uses one section index for both paths, so their point counts have to
        // match first.
        ASSERT_EQ(segment->PointCount(0), segment->PointCount(1));
        // A path of n points has n - 1 sections: 5 points give sections 0 to 3, and a path of one
        // point gives none.
        for (int32_t s = 0; s + 1 < segment->PointCount(0); ++s) {
            // The lanes of a bend differ in length, the outer one being longer, hence the
            // tolerance: sections of 10.0 and 10.5 pass, 10.0 and 10.7 do not.
            EXPECT_NEAR(segment->GetLengthOfSection(0, s), segment->GetLengthOfSection(1, s), 0.6f);
            const glm::vec3 right =
                segment->GetPointOnSection(0, s) - segment->GetPointOnSection(1, s);
            // The heading is a yaw in degrees, with 0 facing +z. Projecting the offset on the
            // right-hand axis (cos, -sin) checks side and spacing at once. At heading 0, path 0 at
            // x = 2 and path 1 at x = -2 give 4, which passes; swapped lanes give -4. At heading
            // 90 the right-hand side is -z, so an offset of z = -4 gives 4 again.
            const float heading = glm::radians(segment->GetSectionAngle(0, s).y);
            // +x is the right-hand side when facing along the heading.
            EXPECT_GT(right.x * std::cos(heading) - right.z * std::sin(heading), 3.0f)
                << "section " << s;
        }
    }
}

// Places catalogue templates one at a time in a single road world and inspects the objects of the
// placed instance, not of the template.
class SpawnedTemplateTest : public ::testing::Test {
protected:
    SpawnedTemplateTest() { Catalogue(); }

    // Places the template alone, by the manager's rules, and lists its road objects.
    std::vector<InteractiveObstacle*> Place(const MainSegment& segment) {
        // The manager is reused for every template, so it is cleared first, and both fields are
        // set before Init builds the window from them. Treat the pointers from an earlier call as
        // dead from here on.
        road.manager->Clear();
        road.manager->startingSegment = &segment;
        // A window of one leaves segments()[0] as the template asked for. Content may only name 3
        // to 64; assigning the field directly does not go through that check.
        road.manager->StartingSegments = 1;
        road.manager->Init();
        std::vector<InteractiveObstacle*> objects;
        road.manager->segments()[0]->GetComponentsInChildren(objects);
        return objects;
    }

    // One world serves a whole test, and the objects Place returns live in it.
    road_test::RoadWorld road;
};

TEST_F(SpawnedTemplateTest, RoadObjects_ArePassableTriggersOnALaneOfTheirTemplate) {
    for (const MainSegment* segment : Catalogue().segments()) {
        SCOPED_TRACE(segment->name);
        for (InteractiveObstacle* object : Place(*segment)) {
            SCOPED_TRACE(object->gameObject().name());
            EXPECT_TRUE(object->passable);
            const auto* volume = object->gameObject().GetComponent<platform::BoxCollider>();
            ASSERT_NE(volume, nullptr) << "the player's car notices road objects by their volume";
            EXPECT_TRUE(volume->isTrigger);
            // The path number is used as an index in PointCount below, so a bad one has to stop
            // the test here.
            ASSERT_GE(object->pathNumber, 0);
            ASSERT_LT(object->pathNumber, segment->PathCount());
            // The placed segment is the only one in the window, so its index is 0.
            EXPECT_EQ(object->segmentNumber, 0);
            // The last point starts no section: with 5 points the highest section number allowed
            // is 3.
            EXPECT_LT(object->sectionNumber, segment->PointCount(object->pathNumber) - 1);
        }
    }
}

TEST_F(SpawnedTemplateTest, RoadObjects_StandWhereTheRoadNeedsThem) {
    for (const MainSegment* segment : Catalogue().segments()) {
        SCOPED_TRACE(segment->name);
        int32_t markers = 0;
        int32_t stopZones = 0;
        int32_t zones = 0;
        for (InteractiveObstacle* object : Place(*segment)) {
            markers += object->dangerType == DangerType::OvertakingOnDoubleContinous ? 1 : 0;
            // Zones are a subclass of the road objects, so the cast picks them out of the same
            // list. A stop zone is counted in both zones and stopZones.
            if (auto* zone = dynamic_cast<SpecialCareArea*>(object)) {
                ++zones;
                stopZones += zone->dangerType == DangerType::NotStoppingBeforeRails ? 1 : 0;
                EXPECT_GT(zone->SlowDuration, 0.0f);
                // The length is stored apart from the collider, so the two have to be kept equal
                // when a template is edited.
                EXPECT_FLOAT_EQ(zone->ObstacleLength,
                                zone->gameObject().GetComponent<platform::BoxCollider>()->size.z);
            }
        }
        // The type gay counts as a bend here, beside left and right.
        const bool bend = segment->segmentType == SegmentType::left ||
                          segment->segmentType == SegmentType::right ||
                          segment->segmentType == SegmentType::gay;
        // Straight and plain pieces may have such markers or not; nothing is asked of them.
        if (bend || segment->segmentType == SegmentType::rails) {
            EXPECT_GT(markers, 0) << "no double continuous line";
        }
        if (segment->segmentType == SegmentType::rails) {
            EXPECT_EQ(stopZones, 1);
            EXPECT_NE(road.manager->segments()[0]->transform().Find("RailCrossingSpot"), nullptr);
        } else {
            EXPECT_EQ(stopZones, 0);
        }
        // These pieces are recognised by words in their names, so renaming a template can switch
        // this check on or off. The one zone allowed may be the stop zone, as zones includes it.
        const bool special = segment->name.find("school") != std::string::npos ||
                             segment->name.find("crossing") != std::string::npos ||
                             segment->name.find("centre") != std::string::npos;
        if (special) {
            EXPECT_EQ(zones, 1);
        }
    }
}

TEST_F(SpawnedTemplateTest, StopZone_EndsBeforeTheTrackAcrossTheRightHandLane) {
    for (const MainSegment* segment : Catalogue().segments()) {
        if (segment->segmentType != SegmentType::rails) {
            continue;
        }
        SCOPED_TRACE(segment->name);
        for (InteractiveObstacle* object : Place(*segment)) {
            if (object->dangerType != DangerType::NotStoppingBeforeRails) {
                continue;
            }
            const platform::Transform* spot =
                road.manager->segments()[0]->transform().Find("RailCrossingSpot");
            ASSERT_NE(spot, nullptr);
            const auto& volume = *object->gameObject().GetComponent<platform::BoxCollider>();
            // The far end of the zone along +z: an object at z = 40 with centre 0 and size 10 ends
            // at 45. The sum leaves out rotation and scale.
            const float zoneEnd =
                object->transform().position().z + volume.center.z + volume.size.z / 2;
            // The zone has to end between 6 and 1 before this line. With the spot at 54.675 the
            // line is at 50, so an end at 45 passes, while 49.5 is too close and 43 too far back.
            const float track = spot->position().z - 4.675f;
            EXPECT_LT(zoneEnd, track - 1.0f);
            EXPECT_GT(zoneEnd, track - 6.0f);
            EXPECT_GE(volume.size.x, 7.0f) << "it must catch a car in either lane";
        }
    }
}

TEST(SegmentManagerFieldsTest, StartingSegment_MustNameATemplateOfTheCatalogue) {
    Catalogue();
    game::RegisterRoadComponents();
    try {
        // Loading should throw, so the failure on the next statement is reached only if the
        // unknown name was accepted. The error has to point at the exact field, with 0 as the
        // component's index.
        road_test::Template(
            "test/catalogue/bad_manager",
            {{"components", {{{"type", "SegmentManager"}, {"startingSegment", "no_such_piece"}}}}});
        ADD_FAILURE() << "accepted";
    } catch (const platform::ContentError& error) {
        EXPECT_EQ(error.pointer(), "/components/0/startingSegment");
    }
    // The window is built at once: a huge one would eat all memory, a short one never moves.
    for (const int64_t count : {int64_t{1000000000}, int64_t{65}, int64_t{2}, int64_t{-1}}) {
        // The try is inside the loop so that every count is tested. 65 and 2 sit just outside the
        // allowed range; the other two are far too large and negative. The count is part of the
        // template's name, which keeps the four apart.
        try {
            road_test::Template(
                "test/catalogue/bad_window_" + std::to_string(count),
                {{"components", {{{"type", "SegmentManager"}, {"StartingSegments", count}}}}});
            ADD_FAILURE() << count << " accepted";
        } catch (const platform::ContentError& error) {
            EXPECT_EQ(error.pointer(), "/components/0/StartingSegments");
            EXPECT_NE(std::string(error.what()).find("from 3 to 64"), std::string::npos)
                << error.what();
        }
    }
    const auto& good = road_test::Template("test/catalogue/good_manager",
                                           {{"components",
                                             {{{"type", "SegmentManager"},
                                               {"startingSegment", "forest_straight"},
                                               {"StartingSegments", 4}}}}});
    platform_test::World world;
    auto& manager = *world.scene.Instantiate(good).GetComponent<game::SegmentManager>();
    // Pointers are compared, not names: the manager must refer to the very template held by the
    // catalogue, so both lookups have to use the same loaded catalogue.
    EXPECT_EQ(manager.startingSegment, Catalogue().FindSegment("forest_straight"));
    EXPECT_EQ(manager.StartingSegments, 4);
}

}  // namespace
