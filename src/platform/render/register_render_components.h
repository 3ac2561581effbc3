#pragma once

namespace platform {

// Registers MeshRenderer, SpriteRenderer, Light, SmokeParticles, Camera and SceneLighting by
// those names, for templates to use.
void RegisterRenderComponents();

}  // namespace platform
