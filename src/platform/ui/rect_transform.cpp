/*
 * Computes where UI rectangles lie on their canvas. No result is stored: placement() climbs to the
 * nearest rectangle or canvas above, which does the same in turn, and PlaceIn applies the anchors,
 * pivot, position and scale on the way back down. A change to an ancestor therefore shows at the
 * next call, and each call costs a walk up the hierarchy. SetParent runs the same arithmetic
 * backwards to keep a rectangle in place under a new parent.
 */
#include "platform/ui/rect_transform.h"

#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/ui/canvas.h"

namespace platform {

namespace {

// With the default pivot of one half, putting the pivot point at half the size sets the
// bottom-left corner at the origin.
UiPlacement ReferenceRoot() {
    UiPlacement root;
    root.size = Canvas::kReferenceResolution;
    root.pivotPoint = root.size * 0.5f;
    return root;
}

float SafeDivide(float value, float by, float fallback) {
    return by != 0.0f ? value / by : fallback;
}

}  // namespace

const glm::vec3& RectTransform::localScale() const {
    return transform().localScale();
}

void RectTransform::SetLocalScale(const glm::vec3& scale) {
    transform().SetLocalScale(scale);
}

// Solves the size formula of PlaceIn for sizeDelta: anchors 0 and 1 in a parent 300 wide give a
// span of 300, so a wanted size of 250 stores -50. The result holds for the parent's size at this
// moment; stretched anchors follow later changes.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const UiPlacement parent = ParentPlacement();
    sizeDelta_[i] = size - (anchorMax_[i] - anchorMin_[i]) * parent.size[i];
}

UiRect RectTransform::rect() const {
    const glm::vec2 size = placement().size;
    return UiRect{-pivot_ * size, (glm::vec2(1.0f) - pivot_) * size};
}

// Works in the parent's own units relative to its pivot, then scales into canvas units. For a
// parent 400 wide with pivot 0.5 at 200 and scale 1, anchors 0 to 1, pivot 0.5, position 10 and
// sizeDelta -20 give a pivot point of 210 and a size of 380, so the rectangle spans 20 to 400.
UiPlacement RectTransform::PlaceIn(const UiPlacement& parent) const {
    const glm::vec2 parentMin = -parent.pivot * parent.size;
    const glm::vec2 anchorLow = parentMin + anchorMin_ * parent.size;
    const glm::vec2 anchorSpan = (anchorMax_ - anchorMin_) * parent.size;
    const glm::vec2 pivotLocal = anchorLow + anchorSpan * pivot_ + anchoredPosition_;
    const glm::vec3& scale = localScale();
    UiPlacement result;
    result.pivotPoint = parent.pivotPoint + parent.scale * pivotLocal;
    result.scale = parent.scale * glm::vec2(scale.x, scale.y);
    result.size = anchorSpan + sizeDelta_;
    result.pivot = pivot_;
    return result;
}

UiPlacement RectTransform::ParentPlacement() const {
    for (Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        // The rectangle is asked before the canvas on the same object, because placement() itself
        // answers with the canvas root where that applies.
        if (const RectTransform* rect = t->gameObject().GetComponent<RectTransform>()) {
            return rect->placement();
        }
        if (const Canvas* canvas = t->gameObject().GetComponent<Canvas>()) {
            return canvas->rootPlacement();
        }
    }
    return ReferenceRoot();
}

// A canvas with no rectangle above it fills its root, ignoring its own anchors and size. Below
// another rectangle it is placed like an ordinary one.
UiPlacement RectTransform::placement() const {
    if (const Canvas* own = gameObject().GetComponent<Canvas>();
        own != nullptr && parentRect() == nullptr) {
        return own->rootPlacement();
    }
    return PlaceIn(ParentPlacement());
}

RectTransform* RectTransform::parentRect() const {
    for (Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (RectTransform* rect = t->gameObject().GetComponent<RectTransform>()) {
            return rect;
        }
    }
    return nullptr;
}

Canvas* RectTransform::canvas() const {
    return const_cast<GameObject&>(gameObject()).GetComponentInParent<Canvas>();
}

UiRect RectTransform::screenRect() const {
    const UiRect r = canvasRect();
    const Canvas* c = canvas();
    // Without a canvas, canvas units count as pixels.
    const float scale = c != nullptr ? c->scaleFactor() : 1.0f;
    return UiRect{r.min * scale, r.max * scale};
}

void RectTransform::SetParent(RectTransform* parent, bool worldPositionStays) {
    SetParent(parent != nullptr ? &parent->transform() : nullptr, worldPositionStays);
}

void RectTransform::SetParent(Transform* parent, bool worldPositionStays) {
    if (!worldPositionStays) {
        transform().SetParent(parent, false);
        return;
    }
    // Must be taken before the transform is reparented, since placement() follows the current
    // parent.
    const UiPlacement before = placement();
    transform().SetParent(parent, false);
    const UiPlacement after = ParentPlacement();
    glm::vec3 scale = localScale();
    // Under a parent of scale 2, a rectangle shown at scale 1 gets a local scale of 0.5. A parent
    // scale of zero cannot be undone, so the local scale is kept.
    scale.x = SafeDivide(before.scale.x, after.scale.x, scale.x);
    scale.y = SafeDivide(before.scale.y, after.scale.y, scale.y);
    SetLocalScale(scale);
    const glm::vec2 anchorSpan = (anchorMax_ - anchorMin_) * after.size;
    sizeDelta_ = before.size - anchorSpan;
    const glm::vec2 anchorLow = -after.pivot * after.size + anchorMin_ * after.size;
    const glm::vec2 offset = before.pivotPoint - after.pivotPoint;
    const glm::vec2 pivotLocal(SafeDivide(offset.x, after.scale.x, 0.0f),
                               SafeDivide(offset.y, after.scale.y, 0.0f));
    // The inverse of pivotLocal in PlaceIn; the two have to change together.
    anchoredPosition_ = pivotLocal - (anchorLow + anchorSpan * pivot_);
}

void RectTransform::ReadFields(FieldReader& fields) {
    // Sets both anchors to one point, and comes first so that anchorMin or anchorMax can still
    // override it.
    if (fields.Has("anchor")) {
        glm::vec2 anchor(0.5f);
        fields.Read("anchor", anchor);
        anchorMin_ = anchorMax_ = anchor;
    }
    fields.Read("anchorMin", anchorMin_);
    fields.Read("anchorMax", anchorMax_);
    fields.Read("pivot", pivot_);
    fields.Read("anchoredPosition", anchoredPosition_);
    fields.Read("sizeDelta", sizeDelta_);
}

}  // namespace platform
