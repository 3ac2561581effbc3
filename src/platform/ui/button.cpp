/*
 * Tracks how many fingers hold a button and turns that count into a tint, a size and events. The
 * canvas reports presses and releases, and each change of the count or of the interactable switch
 * passes through ApplyPressedLook before listeners run. Counting keeps the button pressed until
 * the last finger lets go.
 */
#include "platform/ui/button.h"

#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "platform/ui/ui_color.h"

namespace platform {

Graphic* Button::targetGraphic() const {
    if (Graphic* named = targetGraphic_.Get()) {
        return named;
    }
    return gameObject().GetComponent<Graphic>();
}

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable_) {
        // Fingers still down are forgotten here; their later PointerUp finds the count at zero and
        // leaves it there.
        pressCount_ = 0;
    }
    ApplyPressedLook();
}

void Button::ApplyPressedLook() {
    if (Graphic* graphic = targetGraphic()) {
        graphic->SetTint(!interactable_ ? disabledColor_
                                        : (pressCount_ > 0 ? pressedColor_ : normalColor_));
    }
    const bool held = interactable_ && pressCount_ > 0;
    // The scale is multiplied only when the held state flips. Without shrunk_, a second finger on
    // a button with scale 0.9 would shrink it to 0.81. Dividing by the same factor on release
    // restores the size it had.
    if (pressedScale_ != 1.0f && held != shrunk_) {
        glm::vec3 scale = transform().localScale();
        const float factor = held ? pressedScale_ : 1.0f / pressedScale_;
        scale.x *= factor;
        scale.y *= factor;
        transform().SetLocalScale(scale);
        shrunk_ = held;
    }
}

void Button::PointerDown() {
    ++pressCount_;
    ApplyPressedLook();
    onPress.Invoke();
}

void Button::PointerUp() {
    if (pressCount_ > 0) {
        --pressCount_;
    }
    ApplyPressedLook();
    onRelease.Invoke();
}

void Button::CancelPress() {
    if (pressCount_ > 0) {
        --pressCount_;
    }
    ApplyPressedLook();
}

void Button::Click() {
    // Checked again because the canvas sends the release first, and its listeners may have
    // switched the button off.
    if (interactable_ && isActiveAndEnabled()) {
        onClick.Invoke();
    }
}

void Button::OnDisabled() {
    pressCount_ = 0;
    ApplyPressedLook();
}

void Button::ReadFields(FieldReader& fields) {
    fields.Read("interactable", interactable_);
    fields.Read("targetGraphic", targetGraphic_);
    ReadColorField(fields, "normalColor", normalColor_);
    ReadColorField(fields, "pressedColor", pressedColor_);
    ReadColorField(fields, "disabledColor", disabledColor_);
    fields.Read("pressedScale", pressedScale_);
    // The release step divides by this value, so zero cannot be allowed.
    if (pressedScale_ <= 0.0f) {
        fields.Fail("pressedScale", "expected a scale above 0");
    }
    file_ = fields.file();
    fields.Read("action", clickAction_);
    fields.Read("pressAction", pressAction_);
    fields.Read("releaseAction", releaseAction_);
    clickActionPointer_ = fields.PointerTo("action");
    pressActionPointer_ = fields.PointerTo("pressAction");
    releaseActionPointer_ = fields.PointerTo("releaseAction");
}

}  // namespace platform
