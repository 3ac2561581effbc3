#pragma once

#include <glm/vec2.hpp>

#include "platform/ref.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/ui_drag_target.h"
#include "platform/ui/ui_rect.h"

namespace platform {

// A scroll view: its content rectangle is dragged inside the viewport (the viewport object, or
// the scroll view's own rectangle), keeps gliding after the finger lets go and slows down, and
// springs back when pulled past an end. The horizontal scroll bar's value runs from 0 (the
// content's left end in view) to 1 (its right end in view). Content narrower than the
// viewport stays where its pivot puts it. Motion uses the unscaled clock, so it also runs
// while the game is paused.
class ScrollRect : public UiDragTarget {
public:
    enum class MovementType : uint8_t { Unrestricted, Elastic, Clamped };

    RectTransform* content() const { return content_.Get(); }
    void SetContent(RectTransform* content);
    RectTransform* viewport() const;
    Scrollbar* horizontalScrollbar() const { return horizontalScrollbar_.Get(); }
    void SetHorizontalScrollbar(Scrollbar* scrollbar);

    bool horizontal() const { return horizontal_; }
    bool vertical() const { return vertical_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    void SetVertical(bool on) { vertical_ = on; }
    MovementType movementType() const { return movementType_; }
    void SetMovementType(MovementType type) { movementType_ = type; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool on) { inertia_ = on; }
    float decelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float rate) { decelerationRate_ = rate; }
    float elasticity() const { return elasticity_; }

    // Content units per second.
    const glm::vec2& velocity() const { return velocity_; }
    void StopMovement() { velocity_ = glm::vec2(0.0f); }
    bool dragging() const { return dragging_; }

    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);

    void BeginDrag(glm::vec2 canvasPoint) override;
    void Drag(glm::vec2 canvasPoint) override;
    void EndDrag(glm::vec2 canvasPoint) override;

    // Steps the glide and the spring by dt seconds; the engine's late hook calls it with the
    // unscaled frame time.
    void Step(float dt);

    void ReadFields(FieldReader& fields) override;

protected:
    void OnCreated() override;
    void OnLateFrame() override;
    void OnDisabled() override;

private:
    UiRect ViewBounds() const;
    UiRect ContentBounds() const;
    // How far the content, moved by delta canvas units, lies past the view's edges.
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    // Canvas units per content unit.
    glm::vec2 ContentParentScale() const;
    glm::vec2 ContentPosition() const;
    void SetContentPosition(glm::vec2 position);
    void UpdateScrollbar();
    void BindScrollbar();

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    Ref<Scrollbar> horizontalScrollbar_;
    Ref<Scrollbar> boundScrollbar_;
    bool horizontal_ = true;
    bool vertical_ = false;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;

    glm::vec2 velocity_{0.0f};
    glm::vec2 pointerStart_{0.0f};
    glm::vec2 contentStart_{0.0f};
    glm::vec2 previousPosition_{0.0f};
    bool dragging_ = false;
    bool updatingScrollbar_ = false;
};

}  // namespace platform
