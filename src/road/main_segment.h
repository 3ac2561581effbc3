#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "road/bezier_path.h"
#include "road/connection.h"
#include "road/next_segment.h"
#include "road/segment_type.h"
#include "road/theme.h"

namespace platform {
class GameObject;
class TemplateAsset;
}  // namespace platform

namespace game {

class GenericSegment;

// One segment template of the catalogue: its landscape, road type, spawn tree, lane paths,
// joints and successors. Catalogue data is shared by reference and never changed while the
// game runs.
class MainSegment {
public:
    static constexpr std::string_view kRootTemplate = "templates/road/segment_root";

    std::string name;

    // The root of the segment's spawn tree: the road piece and everything on it.
    const GenericSegment* segment = nullptr;
    Theme theme = Theme::Forest;
    SegmentType segmentType = SegmentType::none;
    // The segment may be placed turned half-way round about its origin (a draw of one in two).
    bool allow180Rotation = false;
    // Taken off the modifier of the segment's type each time it is placed, so that a type
    // just placed is less likely next (the modifiers drift back towards 1).
    float chanceReduction = 0.0f;
    // The lane paths in the segment's local space, metres; entry 0 is the right-hand lane.
    std::vector<BezierPath> Path;
    Connection Entrance;
    Connection Exit;
    std::vector<NextSegment> nextPossibleMainSegments;

    int32_t PathCount() const { return static_cast<int32_t>(Path.size()); }
    int32_t PointCount(int32_t pathNumber) const {
        return static_cast<int32_t>(Path[static_cast<size_t>(pathNumber)].PointCount());
    }

    // pathNumber clamped to the lane paths that exist.
    int32_t CorrectPath(int32_t pathNumber) const;
    // The three below expect a path that exists and a section from 0 to point count - 2;
    // callers clamp the path with CorrectPath first wherever it can be out of range.
    float GetLengthOfSection(int32_t pathNumber, int32_t sectionNumber) const;
    // Not clamped to the section: distances outside it extrapolate along the same line.
    glm::vec3 GetPointOnSection(int32_t pathNumber, int32_t sectionNumber,
                                float distanceFromBegining = 0.0f) const;
    // (0, heading, 0) in degrees, -180 to 180; 0 faces local +z, 90 faces local +x.
    glm::vec3 GetSectionAngle(int32_t pathNumber, int32_t sectionNumber) const;

    // Builds a new segment scene object holding the content of the spawn tree, in the scene
    // the game is running. The object is an empty root taken from the object pool (template
    // kRootTemplate), named after this template, at the origin.
    platform::GameObject& SpawnSegment() const;
    // The empty template every segment root is an instance of.
    static const platform::TemplateAsset& RootTemplate();
    // The successor chosen by weight, or null when none qualifies.
    const MainSegment* GetRandomNextSegment() const;

private:
    const glm::vec3& SectionStart(int32_t pathNumber, int32_t sectionNumber) const;
    const glm::vec3& SectionEnd(int32_t pathNumber, int32_t sectionNumber) const;
};

}  // namespace game
