#pragma once

#include <cstdint>

namespace platform {
class TemplateAsset;
}

namespace game {

// A template object a spawn node may create, with its weight.
struct Segment {
    Segment() = default;
    explicit Segment(const platform::TemplateAsset* segmentPrefab, int32_t rngWeight = 1)
        : prefab(segmentPrefab), rngWeight(rngWeight) {}

    const platform::TemplateAsset* prefab = nullptr;
    // Relative weight among the node's entries (no unit); 0 never chosen.
    int32_t rngWeight = 1;
};

}  // namespace game
