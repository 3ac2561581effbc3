/*
 * Makes two road component types available by name through the process-wide component registry,
 * for templates that refer to them.
 */
#include "road/register_road_components.h"

#include "platform/template.h"
#include "road/bezier.h"
#include "road/segment_manager.h"

namespace game {

void RegisterRoadComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<SegmentManager>("SegmentManager");
    registry.Register<Bezier>("Bezier");
}

}  // namespace game
