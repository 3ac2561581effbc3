#include "road/next_segment.h"

#include "road/main_segment.h"
#include "road/segment_manager.h"

namespace game {

float NextSegment::GetWeight() const {
    // Without a manager (tools, tests of the catalogue alone) every type counts fully.
    float modifier = 1.0f;
    if (const SegmentManager* manager = SegmentManager::Instance.Get();
        manager != nullptr && nextPossibleMainSegment != nullptr) {
        const auto type = static_cast<size_t>(nextPossibleMainSegment->segmentType);
        if (type < manager->segmentTypeModifiers.size()) {
            modifier = manager->segmentTypeModifiers[type];
        }
    }
    return modifier * static_cast<float>(rngWeight);
}

}  // namespace game
