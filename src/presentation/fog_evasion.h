#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/render/sprite_renderer.h"

namespace game {

// Fades a fog sprite with its distance from the player's car: opaque up to 20 units, clear at
// 30, and below zero further out.
class FogEvasion : public platform::Component {
public:
    static float Opacity(float distance);

    platform::Ref<platform::SpriteRenderer> sprite;

protected:
    void OnCreated() override;
    void OnFrame() override;
};

}  // namespace game
