/*
 * Ties the type names written in templates to the classes that implement them.
 */
#include "traffic/register_traffic_components.h"

#include "platform/component_registry.h"
#include "traffic/car_controller.h"
#include "traffic/input_manager.h"
#include "traffic/interactive_obstacle.h"
#include "traffic/obstacle_manager.h"
#include "traffic/player_controller.h"
#include "traffic/special_care_area.h"

namespace game {

// The strings are the templates' names, not derived from the classes: renaming a class must leave
// its string alone, or templates using the old name no longer match.
void RegisterTrafficComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<InteractiveObstacle>("InteractiveObstacle");
    registry.Register<SpecialCareArea>("SpecialCareArea");
    registry.Register<ObstacleManager>("ObstacleManager");
    registry.Register<CarController>("CarController");
    registry.Register<PlayerController>("PlayerController");
    registry.Register<InputManager>("InputManager");
}

}  // namespace game
