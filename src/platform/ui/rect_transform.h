#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/component.h"
#include "platform/ui/ui_rect.h"

namespace platform {

class Canvas;
class FieldReader;

// Where a rectangle ends up on its canvas, in canvas units (y up, origin at the canvas's
// bottom-left corner).
struct UiPlacement {
    glm::vec2 pivotPoint{0.0f};  // the pivot on the canvas
    glm::vec2 scale{1.0f};       // own and inherited scale
    glm::vec2 size{0.0f};        // in the rectangle's own units, before scaling
    glm::vec2 pivot{0.5f};

    UiRect rect() const {
        const glm::vec2 a = pivotPoint - scale * pivot * size;
        const glm::vec2 b = pivotPoint + scale * (glm::vec2(1.0f) - pivot) * size;
        return UiRect{glm::min(a, b), glm::max(a, b)};
    }
};

// A rectangle placed against its parent's rectangle: the anchors pick points of the parent
// (0,0 its bottom-left corner, 1,1 its top-right), anchoredPosition moves the pivot from the
// point the anchors give, and sizeDelta is what the size adds to the distance between the
// anchors. The scale is the object's local scale; its position and rotation are not used by
// the UI (place rectangles with anchoredPosition). An object
// without a RectTransform between two rectangles passes its parent's rectangle through.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    const glm::vec2& anchorMin() const { return anchorMin_; }
    const glm::vec2& anchorMax() const { return anchorMax_; }
    const glm::vec2& pivot() const { return pivot_; }
    const glm::vec2& anchoredPosition() const { return anchoredPosition_; }
    const glm::vec2& sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(glm::vec2 anchor) { anchorMin_ = anchor; }
    void SetAnchorMax(glm::vec2 anchor) { anchorMax_ = anchor; }
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void SetPivot(glm::vec2 pivot) { pivot_ = pivot; }
    void SetAnchoredPosition(glm::vec2 position) { anchoredPosition_ = position; }
    void SetSizeDelta(glm::vec2 size) { sizeDelta_ = size; }
    const glm::vec3& localScale() const;
    void SetLocalScale(const glm::vec3& scale);
    // Sets sizeDelta so that the size along the axis becomes size.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Size in own units (anchor span plus sizeDelta).
    glm::vec2 size() const { return placement().size; }
    // Own units, relative to the pivot.
    UiRect rect() const;
    UiPlacement placement() const;
    UiRect canvasRect() const { return placement().rect(); }
    // Pixels of the drawable surface, y up, origin bottom-left: the space touches come in.
    UiRect screenRect() const;

    // The rectangle this one is placed in: the nearest one above, the canvas, or a
    // reference-sized root when there is neither.
    UiPlacement ParentPlacement() const;
    UiPlacement PlaceIn(const UiPlacement& parent) const;
    Canvas* canvas() const;
    RectTransform* parentRect() const;

    // worldPositionStays keeps where the rectangle is on the canvas and its size and scale
    // there; otherwise its own values are kept and it moves with the new parent.
    void SetParent(RectTransform* parent, bool worldPositionStays = true);
    void SetParent(Transform* parent, bool worldPositionStays = true);

    void ReadFields(FieldReader& fields) override;

private:
    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f};
};

}  // namespace platform
