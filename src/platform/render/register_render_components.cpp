/*
 * Pairs each render component type with the string that templates use for it. The strings belong
 * to the template format: changing one breaks the templates that use it, while renaming a C++
 * class alone does not.
 */
#include "platform/render/register_render_components.h"

#include "platform/component_registry.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/smoke_particles.h"
#include "platform/render/sprite_renderer.h"

namespace platform {

void RegisterRenderComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<Light>("Light");
    registry.Register<SmokeParticles>("SmokeParticles");
    registry.Register<Camera>("Camera");
    registry.Register<SceneLighting>("SceneLighting");
}

}  // namespace platform
