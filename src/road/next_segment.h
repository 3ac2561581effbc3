#pragma once

#include <cstdint>

namespace game {

class MainSegment;

// One template that may follow another, with its weight.
struct NextSegment {
    NextSegment() = default;
    explicit NextSegment(const MainSegment* nextPossibleMainSegment, int32_t rngWeight = 1)
        : nextPossibleMainSegment(nextPossibleMainSegment), rngWeight(rngWeight) {}

    // The segment manager's current modifier for the successor's type times rngWeight.
    float GetWeight() const;

    const MainSegment* nextPossibleMainSegment = nullptr;
    // Relative weight among the successors (no unit), before the type's modifier; 0 never.
    int32_t rngWeight = 1;
};

}  // namespace game
