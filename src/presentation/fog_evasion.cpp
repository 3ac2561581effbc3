/*
 * Recomputes the sprite's alpha from the car's distance every frame, using the renderer looked up
 * once at creation. Without a car or a renderer, the last alpha stays.
 */
#include "presentation/fog_evasion.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/game_object.h"
#include "platform/transform.h"
#include "presentation/player_car.h"

namespace game {

float FogEvasion::Opacity(float distance) {
    // Full up to 20, then falling by 0.1 per unit: 25 gives 0.5 and 40 gives -1, as the lower end
    // is not clamped.
    return 1.0f - std::max(0.0f, distance - 20.0f) / 10.0f;
}

void FogEvasion::OnCreated() {
    sprite = gameObject().GetComponent<platform::SpriteRenderer>();
}

void FogEvasion::OnEnabled() {
    platform::WorldShift::Register(*this);
}

void FogEvasion::OnDisabled() {
    platform::WorldShift::Unregister(*this);
}

void FogEvasion::OnWorldShift(const glm::vec3& delta) {
    if (transform().parent() == nullptr) {
        transform().Translate(delta);
    }
}

void FogEvasion::OnFrame() {
    platform::Transform* car = PlayerCar::Find();
    platform::SpriteRenderer* renderer = sprite.Get();
    if (car == nullptr || renderer == nullptr) {
        return;
    }
    const float opacity = Opacity(glm::distance(car->position(), transform().position()));
    glm::vec4 color = renderer->color();
    // Within 20 units the result is exactly 1, so a near sprite is not written again each frame.
    if (color.a != opacity) {
        color.a = opacity;
        renderer->SetColor(color);
    }
}

}  // namespace game
