/*
 * Gives an obstacle its own colour through the first renderer found on it or its children.
 */
#include "presentation/obstacle_script.h"

#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/render/renderer.h"

namespace game {

void ObstacleScript::SetRandomColor() {
    // Drawn before the renderer is looked up, so the random sequence advances by three even when
    // there is nothing to paint.
    const float red = platform::Random::Range(0.1f, 0.9f);
    const float green = platform::Random::Range(0.1f, 0.9f);
    const float blue = platform::Random::Range(0.1f, 0.9f);
    platform::Renderer* renderer = gameObject().GetComponentInChildren<platform::Renderer>(true);
    if (renderer != nullptr) {
        renderer->material().SetColor("_Color", {red, green, blue, 1.0f});
    }
}

}  // namespace game
