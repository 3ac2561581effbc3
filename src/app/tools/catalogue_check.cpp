/*
 * Lays a long stretch of road from the game's own templates without a display and measures whether
 * its pieces join, its lanes and car headings agree, and the world stays near the origin.
 * CheckCatalogue seeds the random generator, moves a car along so that the segment manager adds
 * one segment at a time, and hands each new segment to a Checker. It then follows the successor
 * links to find templates that cannot be reached. Checker needs each segment once, in road order,
 * and Finish after the last; both write into one CatalogueCheckReport, which RunCatalogueCheck
 * prints and turns into an exit code.
 */
#include "app/tools/catalogue_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>

#include <glm/geometric.hpp>

#include "app/app_setup.h"
#include "platform/content_loader.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "road/main_segment.h"
#include "road/segment_catalogue.h"
#include "road/segment_manager.h"
#include "traffic/interactive_obstacle.h"
#include "traffic/obstacle_manager.h"

namespace app {

namespace {

// The gap and heading limits are exclusive: a value equal to the limit already counts as a
// problem.
constexpr float kMaxGap = 0.01f;
// Serves both the turn between two segments and the error of a car's heading within one.
constexpr float kMaxHeadingJumpDeg = 1.0f;
constexpr float kMaxCoordinate = 500.0f;

// Brings an angle into -180 to 180, both ends included, so that a difference across the seam is
// measured the short way round: 350 becomes -10.
float WrapDegrees(float degrees) {
    while (degrees > 180.0f) {
        degrees -= 360.0f;
    }
    while (degrees < -180.0f) {
        degrees += 360.0f;
    }
    return degrees;
}

// The heading about the vertical axis: 0 along +z, 90 along +x. Height is ignored, so a slope does
// not change it.
float WorldHeading(const glm::vec3& from, const glm::vec3& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * 180.0f / 3.1415927f;
}

// Lane 0 stands for the whole segment, so stretch lengths are those of that lane. A path of n
// points has n - 1 sections.
float PathLength(const game::MainSegment& segment) {
    float length = 0.0f;
    for (int32_t s = 0; s + 1 < segment.PointCount(0); ++s) {
        length += segment.GetLengthOfSection(0, s);
    }
    return length;
}

// Restores the global generator and the current scene however the check ends.
class CheckEnvironment {
public:
    // The initialisers note the old generator and scene before the body installs the seeded one.
    // The same seed thus gives the check the same sequence of random numbers.
    explicit CheckEnvironment(uint64_t seed)
        : random_(seed),
          previousGenerator_(&platform::Random::Generator()),
          previousScene_(platform::Scene::Current()) {
        platform::Random::SetGenerator(&random_);
    }
    ~CheckEnvironment() {
        // The default generator is put back by passing null instead of its address.
        platform::Random::SetGenerator(
            previousGenerator_ == &platform::Random::Default() ? nullptr : previousGenerator_);
        platform::Scene::SetCurrent(previousScene_);
    }
    // A copy would restore the globals a second time.
    CheckEnvironment(const CheckEnvironment&) = delete;
    CheckEnvironment& operator=(const CheckEnvironment&) = delete;

private:
    // Installed globally by address, so it must live until the destructor has put the old
    // generator back.
    platform::SeededRandom random_;
    platform::IRandom* previousGenerator_;
    platform::Scene* previousScene_;
};

// Gathers the figures of one run into the caller's report. The current stretch carries over from
// one call of Placed to the next, so a Checker serves a single run.
class Checker {
public:
    Checker(game::SegmentManager& manager, CatalogueCheckReport& report)
        : manager_(manager), report_(report) {}

    // Segment number `newest` of the window has just been placed.
    void Placed(int32_t newest) {
        // mainSegments() and segments() run in parallel: the same index gives the road data and
        // the object placed in the world.
        const game::MainSegment& segment = *manager_.mainSegments()[static_cast<size_t>(newest)];
        ++report_.segments;
        ++report_.themes[static_cast<size_t>(segment.theme)];
        ++report_.types[static_cast<size_t>(segment.segmentType)];
        // Kept by address, so a template placed ten times counts once in templatesPlaced.
        placed_.insert(&segment);
        CheckCarHeadings(segment, *manager_.segments()[static_cast<size_t>(newest)]);
        // The first segment of the window has no neighbour before it. Each later call checks the
        // one joint that the new segment has added.
        if (newest > 0) {
            CheckJoint(newest - 1, newest);
        }
        CountStretch(segment);
    }

    void Finish() {
        report_.templatesPlaced = static_cast<int32_t>(placed_.size());
        // The stretch still running has not been stored by CountStretch, which does that only when
        // the theme changes. A theme of -1 means nothing was placed.
        if (stretchTheme_ >= 0) {
            stretches_.push_back(stretchLength_);
        }
        // The first and last stretches are cut short by the run itself.
        std::vector<float> whole(stretches_.begin() + (stretches_.size() > 2 ? 1 : 0),
                                 stretches_.end() - (stretches_.size() > 2 ? 1 : 0));
        // Stretches of 120, 300, 260 and 90 lose both ends, leaving a mean of 280, a shortest of
        // 260 and a longest of 300. With one or two stretches nothing is dropped. With none, the
        // report keeps its initial figures.
        if (!whole.empty()) {
            float sum = 0.0f;
            for (float length : whole) {
                sum += length;
            }
            report_.meanStretchMetres = sum / static_cast<float>(whole.size());
            report_.shortestStretchMetres = *std::min_element(whole.begin(), whole.end());
            report_.longestStretchMetres = *std::max_element(whole.begin(), whole.end());
        }
    }

    // Keeps the largest absolute coordinate of a segment's origin over all calls. Window entries
    // without an object are skipped.
    void MeasureCoordinates() {
        for (const auto& entry : manager_.segments()) {
            if (const platform::GameObject* segment = entry.Get()) {
                const glm::vec3 p = segment->transform().position();
                report_.maxCoordinate =
                    std::max({report_.maxCoordinate, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
            }
        }
    }

private:
    void CheckJoint(int32_t previous, int32_t next) {
        const game::MainSegment& a = *manager_.mainSegments()[static_cast<size_t>(previous)];
        const game::MainSegment& b = *manager_.mainSegments()[static_cast<size_t>(next)];
        const platform::Transform& ta =
            manager_.segments()[static_cast<size_t>(previous)]->transform();
        const platform::Transform& tb = manager_.segments()[static_cast<size_t>(next)]->transform();
        // Where the lane counts differ, only the lanes both segments have are compared, paired by
        // index.
        const int32_t paths = std::min(a.PathCount(), b.PathCount());
        for (int32_t p = 0; p < paths; ++p) {
            const auto& pa = a.Path[static_cast<size_t>(p)];
            const auto& pb = b.Path[static_cast<size_t>(p)];
            const glm::vec3 endA = ta.TransformPoint(pa.Point(pa.PointCount() - 1));
            // The direction at a joint comes from the last two points of one path and the first
            // two of the next, so each path needs at least two points. All are taken into world
            // space first, since the two segments have different transforms.
            const glm::vec3 beforeEndA = ta.TransformPoint(pa.Point(pa.PointCount() - 2));
            const glm::vec3 startB = tb.TransformPoint(pb.Point(0));
            const glm::vec3 afterStartB = tb.TransformPoint(pb.Point(1));
            const float gap = glm::distance(endA, startB);
            // Arriving at 179 degrees and leaving at -179 differs by -358, which wraps to 2: a
            // small turn, though still over the limit.
            const float jump = std::abs(
                WrapDegrees(WorldHeading(startB, afterStartB) - WorldHeading(beforeEndA, endA)));
            // The maxima include good joints too, so the printed figures show how close a passing
            // road comes to the limits.
            report_.maxGap = std::max(report_.maxGap, gap);
            report_.maxHeadingJumpDeg = std::max(report_.maxHeadingJumpDeg, jump);
            if (gap >= kMaxGap || jump >= kMaxHeadingJumpDeg) {
                // snprintf cuts the message at 255 characters, so very long segment names shorten
                // it but cannot overrun the buffer.
                char text[256];
                std::snprintf(text, sizeof text,
                              "lane %d from %s into %s: gap %.4f, heading jump %.3f degrees", p,
                              a.name.c_str(), b.name.c_str(), static_cast<double>(gap),
                              static_cast<double>(jump));
                Report(text);
            }
        }
    }

    // GetSectionAngle takes no account of the placed object's transform, while the heading beside
    // it is computed from world points. A segment turned by 90 degrees when placed would therefore
    // show an error of 90.
    void CheckCarHeadings(const game::MainSegment& segment, const platform::GameObject& object) {
        const platform::Transform& frame = object.transform();
        for (int32_t p = 0; p < segment.PathCount(); ++p) {
            for (int32_t s = 0; s + 1 < segment.PointCount(p); ++s) {
                // The two ends of so short a section nearly coincide and give no usable direction.
                if (segment.GetLengthOfSection(p, s) < 1e-3f) {
                    continue;
                }
                const auto& path = segment.Path[static_cast<size_t>(p)];
                const float world =
                    WorldHeading(frame.TransformPoint(path.Point(static_cast<size_t>(s))),
                                 frame.TransformPoint(path.Point(static_cast<size_t>(s) + 1)));
                const float error = std::abs(WrapDegrees(segment.GetSectionAngle(p, s).y - world));
                report_.maxCarHeadingErrorDeg = std::max(report_.maxCarHeadingErrorDeg, error);
                if (error >= kMaxHeadingJumpDeg) {
                    Report("cars on " + segment.name +
                           " would face away from their lane: the segment is turned");
                    // One message is enough for a segment. The sections after the first bad one
                    // are not measured, so the maximum error does not cover them.
                    return;
                }
            }
        }
    }

    // A stretch is an unbroken row of segments of one theme. A change of theme stores the finished
    // length and starts again from zero, after which the new segment's own length is added.
    void CountStretch(const game::MainSegment& segment) {
        const auto theme = static_cast<int32_t>(segment.theme);
        if (theme != stretchTheme_) {
            if (stretchTheme_ >= 0) {
                stretches_.push_back(stretchLength_);
            }
            stretchTheme_ = theme;
            stretchLength_ = 0.0f;
        }
        stretchLength_ += PathLength(segment);
    }

    // Keeps each message once. Templates recur along the road, and the same fault would otherwise
    // be listed at every placement.
    void Report(const std::string& problem) {
        if (std::find(report_.problems.begin(), report_.problems.end(), problem) ==
            report_.problems.end()) {
            report_.problems.push_back(problem);
        }
    }

    game::SegmentManager& manager_;
    CatalogueCheckReport& report_;
    std::set<const game::MainSegment*> placed_;
    // -1 until the first segment is counted; afterwards the theme of the stretch being measured.
    int32_t stretchTheme_ = -1;
    float stretchLength_ = 0.0f;
    std::vector<float> stretches_;
};

// Searches the successor links from the starting segment, then lists the catalogue's segments that
// were not met. Segments are compared by address, so the start and the catalogue must refer to the
// same objects.
void FindUnreachable(const game::SegmentCatalogue& catalogue, const game::MainSegment& start,
                     CatalogueCheckReport& report) {
    std::set<const game::MainSegment*> reached{&start};
    std::vector<const game::MainSegment*> open{&start};
    while (!open.empty()) {
        const game::MainSegment* current = open.back();
        open.pop_back();
        for (const game::NextSegment& next : current->nextPossibleMainSegments) {
            // A successor with weight 0 is no link. insert reports true only the first time a
            // segment is met, so loops in the links end and each segment is expanded once.
            if (next.rngWeight > 0 && reached.insert(next.nextPossibleMainSegment).second) {
                open.push_back(next.nextPossibleMainSegment);
            }
        }
    }
    report.templateCount = static_cast<int32_t>(catalogue.segments().size());
    for (const game::MainSegment* segment : catalogue.segments()) {
        if (reached.count(segment) == 0) {
            report.unreachable.push_back(segment->name);
        }
    }
}

}  // namespace

CatalogueCheckReport CheckCatalogue(int32_t segments, uint64_t seed) {
    // Comes before the templates are loaded, since those are instantiated with their components.
    RegisterComponentTypes();

    // Declared before the scene and so destroyed after it: the previous scene becomes current
    // again once this one is gone, on the early return and on an exception too.
    CheckEnvironment environment(seed);
    CatalogueCheckReport report;
    platform::Scene scene;
    auto& library = platform::TemplateLibrary::Instance();
    scene.Instantiate(library.Load("templates/road/obstacle_manager"));
    platform::GameObject& holder =
        scene.Instantiate(library.Load("templates/road/segment_manager"));
    game::SegmentManager& manager = *holder.GetComponent<game::SegmentManager>();
    // The drive below puts the car on segment 2, so the window must hold indices 0 to 2.
    if (manager.startingSegment == nullptr || manager.StartingSegments < 3) {
        report.problems.push_back(
            "the segment manager needs a starting segment and a window of "
            "at least 3 segments");
        return report;
    }

    Checker checker(manager, report);
    manager.Init();
    // The window may be longer than the run asked for: with 5 segments wanted and a window of 8,
    // only the first 5 are checked and the drive below is skipped.
    const auto initial = std::min(segments, static_cast<int32_t>(manager.segments().size()));
    for (int32_t i = 0; i < initial; ++i) {
        checker.Placed(i);
    }
    // Drive on as the player's car does: put a car at the start of segment 2 and let the
    // window advance under it.
    platform::GameObject& car = scene.CreateObject("Player");
    game::InteractiveObstacle& place = car.AddComponent<game::InteractiveObstacle>();
    manager.playerInstance = car;
    // Placed raises report.segments by one, so each turn of the loop brings the run one segment
    // nearer its end.
    while (report.segments < segments) {
        const platform::GameObject* ahead = manager.segments()[2].Get();
        // Set again on each turn: an advance renumbers the window, and index 2 then means the next
        // segment along the road.
        place.segmentNumber = 2;
        place.sectionNumber = 0;
        place.sectionCovered = 0.0f;
        car.transform().SetPosition(
            ahead->transform().TransformPoint(manager.mainSegments()[2]->GetPointOnSection(0, 0)));
        // Exactly one is required, because only the last segment of the window is checked
        // afterwards. Leaving on any other result also keeps a road that stops advancing from
        // looping forever.
        if (manager.AdvanceWindow() != 1) {
            report.problems.push_back("the road window did not advance by one segment");
            break;
        }
        checker.Placed(static_cast<int32_t>(manager.segments().size()) - 1);
        checker.MeasureCoordinates();
        // The obstacle manager may be absent, and mostCars then stays as it was. Cars left behind
        // are returned before the count, so it covers only those still in use.
        if (game::ObstacleManager* registry = game::ObstacleManager::Instance.Get()) {
            registry->ReturnCarsLeftBehind();
            const auto cars = static_cast<int32_t>(registry->cars.size());
            report.mostCars = std::max(report.mostCars, cars);
        }
        // No frame loop runs here, so destroyed objects have to be cleared by hand on each turn.
        scene.FlushDestroyed();
    }
    checker.Finish();

    FindUnreachable(game::SegmentCatalogue::Load(game::SegmentManager::kDefaultCatalogue),
                    *manager.startingSegment, report);
    for (const std::string& name : report.unreachable) {
        report.problems.push_back("no chain of successors from " + manager.startingSegment->name +
                                  " reaches " + name);
    }
    // A theme that never turned up is a problem even if its templates can be reached, so a very
    // short run may fail for that alone.
    for (size_t theme = 0; theme < report.themes.size(); ++theme) {
        if (report.themes[theme] == 0) {
            report.problems.push_back("no " + std::string(game::kThemeNames[theme]) +
                                      " segment was placed");
        }
    }
    if (report.maxCoordinate > kMaxCoordinate) {
        report.problems.push_back("the world drifts away from the origin");
    }
    manager.Clear();
    return report;
}

// Gives 0 for a sound catalogue and 1 for a broken one. A ContentError also gives 1, but then only
// stderr has a line and no figures are printed.
int RunCatalogueCheck(int32_t segments, uint64_t seed) {
    CatalogueCheckReport report;
    try {
        report = CheckCatalogue(segments, seed);
    } catch (const platform::ContentError& error) {
        std::fprintf(stderr, "roadwise: %s\n", error.what());
        return 1;
    }
    std::printf("segments: %d\n", report.segments);
    std::printf("max_gap: %.6f\n", static_cast<double>(report.maxGap));
    std::printf("max_heading_jump_deg: %.4f\n", static_cast<double>(report.maxHeadingJumpDeg));
    std::printf("themes:");
    for (size_t theme = 0; theme < report.themes.size(); ++theme) {
        // The comma goes before every entry but the first, giving a line such as "themes: A 3, B
        // 5". The index serves both the counts and kThemeNames, so the two must keep the same
        // order.
        std::printf("%s %s %d", theme == 0 ? "" : ",",
                    std::string(game::kThemeNames[theme]).c_str(), report.themes[theme]);
    }
    std::printf("\n");
    std::printf("types:");
    for (size_t type = 0; type < report.types.size(); ++type) {
        std::printf("%s %s %d", type == 0 ? "" : ",",
                    std::string(game::kSegmentTypeNames[type]).c_str(), report.types[type]);
    }
    std::printf("\n");
    std::printf("max_car_heading_error_deg: %.4f\n",
                static_cast<double>(report.maxCarHeadingErrorDeg));
    std::printf("max_coordinate: %.1f\n", static_cast<double>(report.maxCoordinate));
    std::printf("templates: %d placed of %d, %zu unreachable\n", report.templatesPlaced,
                report.templateCount, report.unreachable.size());
    std::printf("stretch_m: mean %.0f, shortest %.0f, longest %.0f\n",
                static_cast<double>(report.meanStretchMetres),
                static_cast<double>(report.shortestStretchMetres),
                static_cast<double>(report.longestStretchMetres));
    // Problems are printed after the figures and before the verdict, which is always the last
    // line.
    for (const std::string& problem : report.problems) {
        std::printf("problem: %s\n", problem.c_str());
    }
    std::printf("%s\n", report.ok() ? "catalogue: ok" : "catalogue: broken");
    return report.ok() ? 0 : 1;
}

}  // namespace app
