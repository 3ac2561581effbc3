#pragma once

#include <glm/vec4.hpp>

#include "platform/component.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class UiMeshWriter;

// Something the canvas draws inside its object's rectangle. Disabling the component hides it
// (and stops it catching touches); raycastTarget says whether it catches touches at all.
class Graphic : public Component {
public:
    const glm::vec4& color() const { return color_; }
    void SetColor(const glm::vec4& color) { color_ = color; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool catchesTouches) { raycastTarget_ = catchesTouches; }

    // A multiplier on top of the colour that a button sets while it is pressed, so the game's
    // own colour stays as the game set it.
    const glm::vec4& tint() const { return tint_; }
    void SetTint(const glm::vec4& tint) { tint_ = tint; }
    glm::vec4 drawColor() const { return color_ * tint_; }

    RectTransform* rectTransform() const;

    // Adds the graphic's quads for where its rectangle is on the canvas.
    virtual void Populate(UiMeshWriter& writer, const UiPlacement& placement) = 0;

    void ReadFields(FieldReader& fields) override;

private:
    glm::vec4 color_{1.0f};
    glm::vec4 tint_{1.0f};
    bool raycastTarget_ = true;
};

}  // namespace platform
