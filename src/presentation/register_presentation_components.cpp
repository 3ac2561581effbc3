/*
 * Ties each presentation component type to the name that templates use for it, all in the one
 * shared registry. It has to run before a template naming one of these components is read.
 */
#include "presentation/register_presentation_components.h"

#include "platform/template.h"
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
    registry.Register<FogEvasion>("FogEvasion");
    registry.Register<ShaderManager>("ShaderManager");
    registry.Register<PostEffectScript>("PostEffectScript");
    registry.Register<DestroyerBoundary>("DestroyerBoundary");
    registry.Register<InGameObjectScript>("InGameObjectScript");
    registry.Register<PlayerScript>("PlayerScript");
    registry.Register<ObstacleScript>("ObstacleScript");
    registry.Register<ResourcesManager>("ResourcesManager");
}

}  // namespace game
