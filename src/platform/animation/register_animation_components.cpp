/*
 * Registers AnimationPlayer with the component registry under the name "AnimationPlayer", which
 * must happen before that name is looked up.
 */
#include "platform/animation/register_animation_components.h"

#include "platform/animation/animation_player.h"
#include "platform/component_registry.h"

namespace platform {

void RegisterAnimationComponents() {
    ComponentRegistry::Instance().Register<AnimationPlayer>("AnimationPlayer");
}

}  // namespace platform
