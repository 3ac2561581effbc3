/*
 * Turns a drag along the track into a value from 0 to 1 and shows that value through the handle's
 * anchors. A drag runs through ValueAt and SetValue, which tells the listeners;
 * SetValueWithoutNotify is the quiet way in. Both ways end in UpdateHandle.
 */
#include "platform/ui/scrollbar.h"

#include <algorithm>

#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

// The comparison comes after clamping, so dragging on past an end tells the listeners nothing
// more. The value is stored before they are called, so they already read the new one.
void Scrollbar::SetValue(float value) {
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    if (clamped == value_) {
        return;
    }
    SetValueWithoutNotify(clamped);
    onValueChanged.Invoke(value_);
}

void Scrollbar::SetValueWithoutNotify(float value) {
    value_ = std::clamp(value, 0.0f, 1.0f);
    UpdateHandle();
}

void Scrollbar::SetSize(float size) {
    size_ = std::clamp(size, 0.0f, 1.0f);
    UpdateHandle();
}

void Scrollbar::UpdateHandle() {
    if (RectTransform* handle = handleRect_.Get()) {
        // The handle slides over the part of the track it leaves free: value 0.5 with size 0.2
        // spans 0.4 to 0.6.
        const float start = value_ * (1.0f - size_);
        handle->SetAnchors(glm::vec2(start, 0.0f), glm::vec2(start + size_, 1.0f));
    }
}

float Scrollbar::ValueAt(float canvasX) const {
    const RectTransform* track = gameObject().GetComponent<RectTransform>();
    const RectTransform* handle = handleRect_.Get();
    if (track == nullptr || handle == nullptr) {
        return value_;
    }
    const UiRect area = track->canvasRect();
    const float handleWidth = area.width() * size_;
    const float travel = area.width() - handleWidth;
    // A handle as wide as its track cannot move, and the division below would be by zero.
    if (travel <= 0.0f) {
        return value_;
    }
    // On a track 200 wide with size 0.2 the travel is 160, so a point 100 in gives (100 - 20) /
    // 160 = 0.5. The result may lie outside 0..1; SetValue clamps it.
    return (canvasX - grabOffset_ - area.min.x - handleWidth * 0.5f) / travel;
}

void Scrollbar::BeginDrag(glm::vec2 canvasPoint) {
    grabOffset_ = 0.0f;
    if (const RectTransform* handle = handleRect_.Get()) {
        const UiRect grip = handle->canvasRect();
        // Grabbing the handle keeps the finger where it is on it; grabbing the track
        // centres the handle under the finger.
        if (grip.Contains(canvasPoint)) {
            grabOffset_ = canvasPoint.x - grip.center().x;
        }
    }
    SetValue(ValueAt(canvasPoint.x));
}

void Scrollbar::Drag(glm::vec2 canvasPoint) {
    SetValue(ValueAt(canvasPoint.x));
}

void Scrollbar::EndDrag(glm::vec2 /*canvasPoint*/) {}

void Scrollbar::OnCreated() {
    UpdateHandle();
}

void Scrollbar::ReadFields(FieldReader& fields) {
    fields.Read("handleRect", handleRect_);
    fields.Read("value", value_);
    fields.Read("size", size_);
    value_ = std::clamp(value_, 0.0f, 1.0f);
    size_ = std::clamp(size_, 0.0f, 1.0f);
}

}  // namespace platform
