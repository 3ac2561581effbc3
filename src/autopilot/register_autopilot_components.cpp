#include "autopilot/register_autopilot_components.h"

#include "autopilot/autopilot.h"
#include "platform/component_registry.h"

namespace game {

void RegisterAutopilotComponents() {
    auto& registry = platform::ComponentRegistry::Instance();
    // The autoplay and the attract drive add it in code; no template names it.
    registry.Register<Autopilot>("Autopilot");
}

}  // namespace game
