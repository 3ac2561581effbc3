/*
 * Adds the hazard components to the shared component registry, each under a text name.
 */
#include "hazards/register_hazards_components.h"

#include "hazards/rail_crossing.h"
#include "hazards/rail_crossing_controller.h"
#include "hazards/railway_light_controller.h"
#include "hazards/traffic_light_controller.h"
#include "hazards/traffic_light_cycle.h"
#include "platform/component_registry.h"

namespace game {

void RegisterHazardsComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    // The name is a literal apart from the type, so renaming a class does not change the name it
    // is registered under.
    registry.Register<RailCrossing>("RailCrossing");
    registry.Register<RailCrossingController>("RailCrossingController");
    registry.Register<RailwayLightController>("RailwayLightController");
    registry.Register<TrafficLightController>("TrafficLightController");
    registry.Register<TrafficLightCycle>("TrafficLightCycle");
}

}  // namespace game
