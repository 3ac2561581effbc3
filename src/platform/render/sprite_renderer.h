#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/renderer.h"

namespace platform {

// How a billboard's coverage falls off from its centre.
enum class SpriteShape : uint8_t {
    Glow,  // bright core fading smoothly to the edge (lamps)
    Disc,  // a round lamp face with a crisp edge
    Quad,  // the whole rectangle
    Soft,  // a soft round puff (smoke, fog banks)
};

// A camera-facing quad at the object's position, tinted by its colour; switched on and off
// through the component's enabled flag (lamps, indicators, the fog sprite).
//
// Template fields: "color", "size" ([width, height] in metres, scaled by the object),
// "additive" (adds light instead of covering: glows), "shape" ("glow", "disc", "quad", "soft").
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer();

    const glm::vec4& color() const { return color_; }
    void SetColor(const glm::vec4& color) { color_ = color; }

    glm::vec2 size{0.3f, 0.3f};
    bool additive = false;
    SpriteShape shape = SpriteShape::Glow;

    void ReadFields(FieldReader& fields) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    glm::vec4 color_{1.0f};
};

}  // namespace platform
