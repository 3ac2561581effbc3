#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/render/sprite_renderer.h"
#include "platform/world_shift.h"

namespace game {

// Fades a fog sprite with its distance from the player's car: opaque up to 20 units, clear at
// 30, and below zero further out. A fog sprite standing free in the scene moves with the world;
// one under a parent moves with its parent.
class FogEvasion : public platform::Component, public platform::WorldShiftListener {
public:
    static float Opacity(float distance);

    platform::Ref<platform::SpriteRenderer> sprite;

    void OnWorldShift(const glm::vec3& delta) override;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;
};

}  // namespace game
