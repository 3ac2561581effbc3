#include "road/register_road_components.h"

#include "platform/component_registry.h"
#include "road/bezier.h"
#include "road/segment_manager.h"

namespace game {

void RegisterRoadComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<SegmentManager>("SegmentManager");
    // An authoring aid that no shipped template carries: lane paths are baked from it when
    // they are authored, so a template that keeps its curve still loads.
    registry.Register<Bezier>("Bezier");
}

}  // namespace game
