#include "autopilot/register_autopilot_components.h"

#include "autopilot/autopilot.h"
#include "platform/template.h"

namespace game {

void RegisterAutopilotComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    registry.Register<Autopilot>("Autopilot");
}

}  // namespace game
