#pragma once

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace app {

// The preview's start on a level crossing: the first crossing ahead of the flyer closes at
// once, and the flyer waits at its stop line until the crossing has opened again.
void StartOnCrossing(platform::Scene& scene, platform::GameObject& flyer);

}  // namespace app
