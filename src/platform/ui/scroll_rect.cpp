/*
 * Moves a content rectangle behind a viewport by dragging, gliding and springing back, and keeps a
 * horizontal scrollbar in step. BeginDrag and Drag set the content position straight from the
 * pointer; Step, run each late frame, measures the drag's speed and, after EndDrag, carries the
 * content on or pulls it back inside. Bounds and offsets are in canvas units while the content's
 * position and velocity are in its parent's units, so ContentParentScale converts between them.
 * Scrollbar and content drive each other, with updatingScrollbar_ breaking the loop.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"

namespace platform {

namespace {

// How far a rubber band lets the content go when pulled by overStretch past an end.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0.0f) {
        return 0.0f;
    }
    // Grows ever more slowly and stays below viewSize: in a view of 100, pulling 100 past the end
    // gives about 35 and pulling 200 about 52.
    const float pulled =
        (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overStretch < 0.0f ? -pulled : pulled;
}

// A critically damped spring towards target (the usual game-engine smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for any positive step, so a long frame cannot
    // make the spring blow up.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // True when the step passed the target: from 0 towards 10, a result of 10.5 is cut to 10. The
    // velocity then becomes zero, so the spring does not swing back.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = dt > 0.0f ? (result - target) / dt : 0.0f;
    }
    return result;
}

}  // namespace

void ScrollRect::SetContent(RectTransform* content) {
    content_ = Ref<RectTransform>(content);
}

// Falls back to the rectangle on this object when no separate viewport is set.
RectTransform* ScrollRect::viewport() const {
    if (RectTransform* own = viewport_.Get()) {
        return own;
    }
    return gameObject().GetComponent<RectTransform>();
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* scrollbar) {
    horizontalScrollbar_ = Ref<Scrollbar>(scrollbar);
    BindScrollbar();
    UpdateScrollbar();
}

void ScrollRect::BindScrollbar() {
    Scrollbar* scrollbar = horizontalScrollbar_.Get();
    // boundScrollbar_ remembers which scrollbar already has the listener, so repeated calls do not
    // add a second one.
    if (scrollbar == nullptr || boundScrollbar_ == horizontalScrollbar_) {
        return;
    }
    boundScrollbar_ = horizontalScrollbar_;
    // The listener holds a Ref rather than this, and does nothing once that Ref gives null. It
    // also ignores changes made while UpdateScrollbar is running.
    scrollbar->onValueChanged.AddListener([self = Ref<ScrollRect>(this)](float value) {
        ScrollRect* scroll = self.Get();
        if (scroll != nullptr && !scroll->updatingScrollbar_) {
            scroll->SetHorizontalNormalizedPosition(value);
        }
    });
}

UiRect ScrollRect::ViewBounds() const {
    const RectTransform* view = viewport();
    return view != nullptr ? view->canvasRect() : UiRect{};
}

UiRect ScrollRect::ContentBounds() const {
    const RectTransform* content = content_.Get();
    if (content == nullptr) {
        return UiRect{};
    }
    UiRect bounds = content->canvasRect();
    const UiRect view = ViewBounds();
    // Content smaller than the view counts as filling it, placed around its pivot.
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = view.size()[axis] - bounds.size()[axis];
        if (excess > 0.0f) {
            bounds.min[axis] -= excess * content->pivot()[axis];
            bounds.max[axis] += excess * (1.0f - content->pivot()[axis]);
        }
    }
    return bounds;
}

// Returns the correction, in canvas units, that would close a gap between content and view after
// moving by delta; zero means no gap. For a view of 0 to 300 and content of 0 to 500, a delta of
// 20 gives -20 and a delta of -250 gives 50. ContentBounds is at least as large as the view, so
// only one end can gap at a time.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType_ == MovementType::Unrestricted || content_.Get() == nullptr) {
        return offset;
    }
    const UiRect view = ViewBounds();
    const UiRect bounds = ContentBounds();
    const bool axes[2] = {horizontal_, vertical_};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) {
            continue;
        }
        const float min = bounds.min[axis] + delta[axis];
        const float max = bounds.max[axis] + delta[axis];
        if (min > view.min[axis] + 0.001f) {
            offset[axis] = view.min[axis] - min;
        } else if (max < view.max[axis] - 0.001f) {
            offset[axis] = view.max[axis] - max;
        }
    }
    return offset;
}

glm::vec2 ScrollRect::ContentParentScale() const {
    const RectTransform* content = content_.Get();
    if (content == nullptr) {
        return glm::vec2(1.0f);
    }
    glm::vec2 scale = content->ParentPlacement().scale;
    // Callers divide by this, so a scale of zero is replaced by 1.
    for (int axis = 0; axis < 2; ++axis) {
        if (scale[axis] == 0.0f) {
            scale[axis] = 1.0f;
        }
    }
    return scale;
}

glm::vec2 ScrollRect::ContentPosition() const {
    const RectTransform* content = content_.Get();
    return content != nullptr ? content->anchoredPosition() : glm::vec2(0.0f);
}

// Axes that do not scroll keep their current value here, so Drag and Step can compute both axes
// freely.
void ScrollRect::SetContentPosition(glm::vec2 position) {
    RectTransform* content = content_.Get();
    if (content == nullptr) {
        return;
    }
    const glm::vec2 current = content->anchoredPosition();
    if (!horizontal_) {
        position.x = current.x;
    }
    if (!vertical_) {
        position.y = current.y;
    }
    content->SetAnchoredPosition(position);
}

float ScrollRect::horizontalNormalizedPosition() const {
    const UiRect view = ViewBounds();
    const UiRect bounds = ContentBounds();
    const float hidden = bounds.width() - view.width();
    // With nothing hidden there is no range to divide by, so the answer is one end or the other.
    if (hidden <= 0.001f) {
        return view.min.x > bounds.min.x + 0.001f ? 1.0f : 0.0f;
    }
    // 0 shows the left end and 1 the right: a view of 0 to 300 over content of -50 to 450 hides
    // 200, giving 50 / 200 = 0.25.
    return (view.min.x - bounds.min.x) / hidden;
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    RectTransform* content = content_.Get();
    if (content == nullptr) {
        return;
    }
    const UiRect view = ViewBounds();
    const UiRect bounds = ContentBounds();
    const float hidden = bounds.width() - view.width();
    // The inverse of horizontalNormalizedPosition: 0.25 with 200 hidden puts the content's left
    // edge 50 left of the view's.
    const float wantedMin = view.min.x - value * hidden;
    const float move = wantedMin - bounds.min.x;
    if (std::abs(move) > 0.001f) {
        glm::vec2 position = content->anchoredPosition();
        position.x += move / ContentParentScale().x;
        content->SetAnchoredPosition(position);
        // Settle where asked: a glide left over from a drag would carry it on.
        velocity_.x = 0.0f;
    }
    UpdateScrollbar();
}

// Drag measures from these two starting points rather than from the previous event, so the rubber
// band's give does not build up from one move to the next.
void ScrollRect::BeginDrag(glm::vec2 canvasPoint) {
    pointerStart_ = canvasPoint;
    contentStart_ = ContentPosition();
    dragging_ = true;
}

void ScrollRect::Drag(glm::vec2 canvasPoint) {
    if (!dragging_ || content_.Get() == nullptr) {
        return;
    }
    const glm::vec2 scale = ContentParentScale();
    glm::vec2 position = contentStart_ + (canvasPoint - pointerStart_) / scale;
    const glm::vec2 current = ContentPosition();
    // The bounds reflect the current position, so the delta is the step from there, turned into
    // canvas units.
    glm::vec2 offset = CalculateOffset((position - current) * scale);
    if (movementType_ == MovementType::Elastic) {
        const UiRect view = ViewBounds();
        for (int axis = 0; axis < 2; ++axis) {
            if (offset[axis] != 0.0f) {
                // Back to the edge, then out again by the give of a rubber band.
                position[axis] +=
                    (offset[axis] - RubberDelta(offset[axis], view.size()[axis])) / scale[axis];
            }
        }
    } else if (movementType_ == MovementType::Clamped) {
        // The full offset brings the content's edge exactly back to the view's.
        position += offset / scale;
    }
    SetContentPosition(position);
    UpdateScrollbar();
}

void ScrollRect::EndDrag(glm::vec2 /*canvasPoint*/) {
    // The velocity is left alone, for Step to continue as a glide.
    dragging_ = false;
}

// Advances the glide or the spring by dt seconds. During a drag it leaves the position to Drag and
// only tracks the speed.
void ScrollRect::Step(float dt) {
    if (content_.Get() == nullptr || dt <= 0.0f) {
        return;
    }
    const glm::vec2 scale = ContentParentScale();
    const glm::vec2 offset = CalculateOffset(glm::vec2(0.0f)) / scale;
    glm::vec2 position = ContentPosition();
    if (!dragging_ && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
        for (int axis = 0; axis < 2; ++axis) {
            // Past an end the spring takes over from inertia, starting from the current velocity
            // so the motion has no jolt. Speeds under 1 unit a second are dropped so that it comes
            // to rest.
            if (movementType_ == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity_[axis];
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed,
                                            elasticity_, dt);
                velocity_[axis] = std::abs(speed) < 1.0f ? 0.0f : speed;
            } else if (inertia_) {
                // The rate is the share of speed left after one second, so the glide does not
                // depend on the frame rate: a rate of 0.25 over half a second halves the speed.
                velocity_[axis] *= std::pow(decelerationRate_, dt);
                if (std::abs(velocity_[axis]) < 1.0f) {
                    velocity_[axis] = 0.0f;
                }
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0.0f;
            }
        }
        if (!horizontal_) {
            velocity_.x = 0.0f;
        }
        if (!vertical_) {
            velocity_.y = 0.0f;
        }
        if (movementType_ == MovementType::Clamped) {
            position += CalculateOffset((position - ContentPosition()) * scale) / scale;
        }
        SetContentPosition(position);
    }
    if (dragging_ && inertia_) {
        const glm::vec2 now = ContentPosition();
        const glm::vec2 newVelocity = (now - previousPosition_) / dt;
        // Blends over several frames so one uneven frame does not decide the glide: a dt of 0.02
        // gives the new speed a weight of 0.2, and from 0.1 on it replaces the old one.
        velocity_ = glm::mix(velocity_, newVelocity, std::min(1.0f, dt * 10.0f));
    }
    // Recorded on frames without a drag too, so that the next drag's first speed covers one frame
    // and not everything since the last drag.
    previousPosition_ = ContentPosition();
    UpdateScrollbar();
}

void ScrollRect::UpdateScrollbar() {
    Scrollbar* scrollbar = horizontalScrollbar_.Get();
    if (scrollbar == nullptr || content_.Get() == nullptr) {
        return;
    }
    const UiRect view = ViewBounds();
    const UiRect bounds = ContentBounds();
    updatingScrollbar_ = true;
    if (bounds.width() > 0.0f) {
        // The handle shows the visible share: a view of 300 over content of 500 gives 0.6.
        scrollbar->SetSize(std::clamp(view.width() / bounds.width(), 0.0f, 1.0f));
    }
    scrollbar->SetValueWithoutNotify(horizontalNormalizedPosition());
    updatingScrollbar_ = false;
}

// Connects a scrollbar that came from ReadFields, which only stores the reference, and starts the
// speed measurement at the content's real position.
void ScrollRect::OnCreated() {
    BindScrollbar();
    previousPosition_ = ContentPosition();
}

void ScrollRect::OnLateFrame() {
    // Unscaled time keeps scrolling at normal speed when game time is slowed or stopped.
    Step(Time::unscaledDeltaTime());
}

// Drops a drag or glide in progress, so the view is at rest when enabled again.
void ScrollRect::OnDisabled() {
    dragging_ = false;
    velocity_ = glm::vec2(0.0f);
}

void ScrollRect::ReadFields(FieldReader& fields) {
    fields.Read("content", content_);
    fields.Read("viewport", viewport_);
    fields.Read("horizontalScrollbar", horizontalScrollbar_);
    fields.Read("horizontal", horizontal_);
    fields.Read("vertical", vertical_);
    fields.ReadEnum("movementType", movementType_, {"Unrestricted", "Elastic", "Clamped"});
    fields.Read("elasticity", elasticity_);
    fields.Read("inertia", inertia_);
    fields.Read("decelerationRate", decelerationRate_);
}

}  // namespace platform
