#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// What placing a long road from the catalogue, by the game's own placement rules, found.
struct CatalogueCheckReport {
    int32_t segments = 0;
    // Largest distance between a lane's end and the same lane's start in the next segment.
    float maxGap = 0.0f;
    // Largest change of heading across a joint, in world space.
    float maxHeadingJumpDeg = 0.0f;
    // Largest difference between the heading a car takes from a lane path (the path's own,
    // without the segment's rotation) and the lane's heading in the world.
    float maxCarHeadingErrorDeg = 0.0f;
    // Largest |coordinate| of a segment's origin once the world has been moved back.
    float maxCoordinate = 0.0f;
    std::array<int32_t, 4> themes{};       // placements per Theme
    std::array<int32_t, 6> types{};        // placements per SegmentType
    int32_t templatesPlaced = 0;           // distinct templates placed
    int32_t templateCount = 0;             // templates in the catalogue
    std::vector<std::string> unreachable;  // templates no successor chain leads to
    // Landscape stretches: how far the road runs in one landscape before it changes.
    float meanStretchMetres = 0.0f;
    float shortestStretchMetres = 0.0f;
    float longestStretchMetres = 0.0f;
    // The most traffic cars on the road at once after a step of the window: the road spawns
    // at most one a segment, and those behind the window are taken back.
    int32_t mostCars = 0;
    std::vector<std::string> problems;  // every broken limit, in words

    bool ok() const { return problems.empty(); }
};

// Builds a headless scene with the game's SegmentManager from templates/road/segment_manager,
// draws from a generator seeded with seed, and places `segments` segments, recycling the
// window as the player's car does. Throws platform::ContentError when the content is broken.
CatalogueCheckReport CheckCatalogue(int32_t segments, uint64_t seed);

// `roadwise --check-catalogue N --seed S`: prints the report, returns non-zero when a limit is
// broken or the content cannot be loaded.
int RunCatalogueCheck(int32_t segments, uint64_t seed);

}  // namespace app
