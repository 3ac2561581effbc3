#pragma once

#include <cstdint>

#include "platform/ui/graphic.h"

namespace platform {

struct Sprite;

// A sprite (or, without one, a flat rectangle of its colour) filling its rectangle. Sliced
// images keep the sprite's borders at their size and stretch the middle, for panels and
// buttons of any size.
class Image : public Graphic {
public:
    enum class Type : uint8_t { Simple, Sliced };

    const Sprite* sprite() const { return sprite_; }
    void SetSprite(const Sprite* sprite) { sprite_ = sprite; }
    Type type() const { return type_; }
    void SetType(Type type) { type_ = type; }
    // Fits the sprite inside the rectangle without stretching it.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool keep) { preserveAspect_ = keep; }
    // Canvas units per sprite texel for sliced borders.
    float borderScale() const { return borderScale_; }

    void Populate(UiMeshWriter& writer, const UiPlacement& placement) override;
    void ReadFields(FieldReader& fields) override;

private:
    void PopulateSliced(UiMeshWriter& writer, const UiRect& rect, uint32_t textureId,
                        const glm::vec4& color);

    const Sprite* sprite_ = nullptr;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    float borderScale_ = 1.0f;
};

}  // namespace platform
