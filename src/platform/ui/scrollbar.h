#pragma once

#include "platform/ref.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_drag_target.h"
#include "platform/ui/ui_event.h"

namespace platform {

// A horizontal scroll bar: value 0 puts the handle at the left end, 1 at the right end; size
// is the handle's share of the track. The handle is a child rectangle whose anchors the bar
// sets; dragging the handle (or the track) changes the value.
class Scrollbar : public UiDragTarget {
public:
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to 0..1; tells the listeners when the value changes.
    void SetValue(float value);
    // For the scroll view keeping the bar in step with its content.
    void SetValueWithoutNotify(float value);
    float size() const { return size_; }
    void SetSize(float size);
    RectTransform* handleRect() const { return handleRect_.Get(); }

    void BeginDrag(glm::vec2 canvasPoint) override;
    void Drag(glm::vec2 canvasPoint) override;
    void EndDrag(glm::vec2 canvasPoint) override;

    void ReadFields(FieldReader& fields) override;

protected:
    void OnCreated() override;

private:
    void UpdateHandle();
    float ValueAt(float canvasX) const;

    Ref<RectTransform> handleRect_;
    float value_ = 0.0f;
    float size_ = 0.2f;
    float grabOffset_ = 0.0f;  // from the handle's centre to where it was grabbed, canvas units
};

}  // namespace platform
