#pragma once

namespace game {

// Registers the camera follower, fog sprite, shader colours, post effect, despawn boundary and
// the free-running scene objects by their names, for templates to use.
void RegisterPresentationComponents();

}  // namespace game
