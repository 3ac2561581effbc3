#include "presentation/register_presentation_components.h"

#include "platform/component_registry.h"
#include "presentation/camera_script.h"
#include "presentation/destroyer_boundary.h"
#include "presentation/fog_evasion.h"
#include "presentation/in_game_object_script.h"
#include "presentation/obstacle_script.h"
#include "presentation/player_script.h"
#include "presentation/post_effect_script.h"
#include "presentation/resources_manager.h"
#include "presentation/shader_manager.h"

namespace game {

void RegisterPresentationComponents() {
    platform::ComponentRegistry& registry = platform::ComponentRegistry::Instance();
    // The string is what content refers to, separate from the C++ name: renaming a class is free,
    // but changing its string means changing the templates that use it. A new component needs its
    // own line here.
    registry.Register<CameraScript>("CameraScript");
    // No shipped landscape places fog sprites; kept, with its tests, for one that does.
    registry.Register<FogEvasion>("FogEvasion");
    registry.Register<ShaderManager>("ShaderManager");
    registry.Register<PostEffectScript>("PostEffectScript");
    // No template places a boundary: road objects leave with their segment. Registered for a
    // scene that wants a wall that takes objects back to the pool.
    registry.Register<DestroyerBoundary>("DestroyerBoundary");
    // Free-running objects that move along their own forward axis (PlayerScript carries the
    // camera at AppSettings::gameSpeed) rather than along a lane: no template uses them, the
    // road and its cars replaced them; kept, with their tests, for a scene without a road.
    registry.Register<InGameObjectScript>("InGameObjectScript");
    registry.Register<PlayerScript>("PlayerScript");
    registry.Register<ObstacleScript>("ObstacleScript");
    registry.Register<ResourcesManager>("ResourcesManager");
}

}  // namespace game
