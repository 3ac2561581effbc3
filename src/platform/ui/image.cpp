/*
 * Turns an image into textured quads for the UI mesh, and reads its settings from fields. Populate
 * takes the rectangle the layout computed and picks one of three paths: a plain white quad when
 * there is no sprite or texture, up to nine quads for a sliced sprite, or one quad that may first
 * be narrowed to the sprite's proportions. In each path the draw colour is passed with the quad.
 * ReadFields resolves the sprite by name in the shared SpriteLibrary, and the image then holds a
 * plain pointer to it.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <string>

#include "platform/field_reader.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_mesh_writer.h"

namespace platform {

void Image::Populate(UiMeshWriter& writer, const UiPlacement& placement) {
    UiRect rect = placement.rect();
    const glm::vec4 color = drawColor();
    if (sprite_ == nullptr || sprite_->texture == nullptr) {
        const UiAssets& assets = UiAssets::Instance();
        writer.AddQuad(assets.whiteTextureId(), rect, assets.whiteUv(), color);
        return;
    }
    const uint32_t textureId = sprite_->texture->id;
    if (type_ == Type::Sliced) {
        PopulateSliced(writer, rect, textureId, color);
        return;
    }
    // The size checks keep the divisions below away from zero. A square sprite in a 200 by 100
    // rectangle has aspect 1 against 2, so its width becomes 100; the spare 100 times a pivot of
    // 0.5 moves the left edge in by 50.
    if (preserveAspect_ && sprite_->size.x > 0.0f && sprite_->size.y > 0.0f) {
        const float spriteAspect = sprite_->size.x / sprite_->size.y;
        const glm::vec2 size = rect.size();
        glm::vec2 fitted = size;
        if (size.x / std::max(size.y, 0.0001f) > spriteAspect) {
            fitted.x = size.y * spriteAspect;
        } else {
            fitted.y = size.x / spriteAspect;
        }
        // Aligned by the pivot, so a pivot at a corner keeps the picture in that corner.
        const glm::vec2 slack = size - fitted;
        rect.min += slack * placement.pivot;
        rect.max = rect.min + fitted;
    }
    writer.AddQuad(textureId, rect, sprite_->uv, color);
}

// Needs a non-null sprite_, which Populate has checked.
void Image::PopulateSliced(UiMeshWriter& writer, const UiRect& rect, uint32_t textureId,
                           const glm::vec4& color) {
    const Sprite& sprite = *sprite_;
    // Borders in canvas units: left, bottom, right, top; shrunk to fit a small rectangle.
    glm::vec4 border = sprite.border * borderScale_;
    const glm::vec2 size = rect.size();
    const float across = border.x + border.z;
    const float up = border.y + border.w;
    // Both sides shrink by the same factor, so their proportion survives and they just meet:
    // borders of 30 and 30 in a width of 40 become 20 and 20, leaving no middle column.
    if (across > size.x && across > 0.0f) {
        border.x *= size.x / across;
        border.z *= size.x / across;
    }
    if (up > size.y && up > 0.0f) {
        border.y *= size.y / up;
        border.w *= size.y / up;
    }
    // ys runs from top to bottom while y points up, so that each row pairs with vs, which starts
    // at uv.y for the top edge. That is why the top border (w) comes before the bottom one (y) in
    // both arrays.
    const float xs[4] = {rect.min.x, rect.min.x + border.x, rect.max.x - border.z, rect.max.x};
    const float ys[4] = {rect.max.y, rect.max.y - border.w, rect.min.y + border.y, rect.min.y};
    // Texture coordinate per sprite texel; a sprite without a size gets zero instead of a division
    // by zero.
    const glm::vec2 texel(
        sprite.size.x > 0.0f ? (sprite.uv.z - sprite.uv.x) / sprite.size.x : 0.0f,
        sprite.size.y > 0.0f ? (sprite.uv.w - sprite.uv.y) / sprite.size.y : 0.0f);
    // These use the sprite's own borders, not the scaled or shrunk ones, so a small panel still
    // shows the whole border art, only drawn smaller.
    const float us[4] = {sprite.uv.x, sprite.uv.x + sprite.border.x * texel.x,
                         sprite.uv.z - sprite.border.z * texel.x, sprite.uv.z};
    const float vs[4] = {sprite.uv.y, sprite.uv.y + sprite.border.w * texel.y,
                         sprite.uv.w - sprite.border.y * texel.y, sprite.uv.w};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const UiRect cell{glm::vec2(xs[column], ys[row + 1]),
                              glm::vec2(xs[column + 1], ys[row])};
            // Borders of zero, or ones that fill the rectangle, leave empty cells; a sprite
            // without borders ends up as a single quad.
            if (cell.width() <= 0.0f || cell.height() <= 0.0f) {
                continue;
            }
            writer.AddQuad(textureId, cell,
                           glm::vec4(us[column], vs[row], us[column + 1], vs[row + 1]), color);
        }
    }
}

void Image::ReadFields(FieldReader& fields) {
    Graphic::ReadFields(fields);
    if (fields.Has("sprite")) {
        std::string name;
        fields.Read("sprite", name);
        // An empty name clears the sprite, while leaving the field out keeps the current one.
        if (name.empty()) {
            sprite_ = nullptr;
        } else {
            sprite_ = SpriteLibrary::Instance().Find(name);
            if (sprite_ == nullptr) {
                fields.Fail("sprite", "no sprite named \"" + name + "\"");
            }
        }
    }
    fields.ReadEnum("imageType", type_, {"Simple", "Sliced"});
    fields.Read("preserveAspect", preserveAspect_);
    fields.Read("borderScale", borderScale_);
}

}  // namespace platform
