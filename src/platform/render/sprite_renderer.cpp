/*
 * Sets up a billboard's look from its template and keeps it in the render registry only while
 * enabled. The shader is fixed at construction; no template field changes it.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/field_reader.h"

namespace platform {

SpriteRenderer::SpriteRenderer() {
    material_.SetShader(kSpriteShaderName);
}

void SpriteRenderer::ReadFields(FieldReader& fields) {
    fields.Read("color", color_);
    fields.Read("size", size);
    fields.Read("additive", additive);
    // The names follow the order of SpriteShape's values.
    fields.ReadEnum("shape", shape, {"glow", "disc", "quad", "soft"});
    if (size.x <= 0.0f || size.y <= 0.0f) {
        fields.Fail("size", "both sides must be above 0");
    }
}

void SpriteRenderer::OnEnabled() {
    RenderRegistry::Instance().Add(*this);
}

void SpriteRenderer::OnDisabled() {
    RenderRegistry::Instance().Remove(*this);
}

}  // namespace platform
