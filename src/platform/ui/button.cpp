#include "platform/ui/button.h"

#include "platform/field_reader.h"
#include "platform/game_object.h"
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
        pressCount_ = 0;
    }
    ApplyTint();
}

void Button::ApplyTint() {
    if (Graphic* graphic = targetGraphic()) {
        graphic->SetTint(!interactable_ ? disabledColor_
                                        : (pressCount_ > 0 ? pressedColor_ : normalColor_));
    }
}

void Button::PointerDown() {
    ++pressCount_;
    ApplyTint();
    onPress.Invoke();
}

void Button::PointerUp() {
    if (pressCount_ > 0) {
        --pressCount_;
    }
    ApplyTint();
    onRelease.Invoke();
}

void Button::CancelPress() {
    if (pressCount_ > 0) {
        --pressCount_;
    }
    ApplyTint();
}

void Button::Click() {
    if (interactable_ && isActiveAndEnabled()) {
        onClick.Invoke();
    }
}

void Button::OnDisabled() {
    pressCount_ = 0;
    ApplyTint();
}

void Button::ReadFields(FieldReader& fields) {
    fields.Read("interactable", interactable_);
    fields.Read("targetGraphic", targetGraphic_);
    ReadColorField(fields, "normalColor", normalColor_);
    ReadColorField(fields, "pressedColor", pressedColor_);
    ReadColorField(fields, "disabledColor", disabledColor_);
    file_ = fields.file();
    fields.Read("action", clickAction_);
    fields.Read("pressAction", pressAction_);
    fields.Read("releaseAction", releaseAction_);
    clickActionPointer_ = fields.PointerTo("action");
    pressActionPointer_ = fields.PointerTo("pressAction");
    releaseActionPointer_ = fields.PointerTo("releaseAction");
}

}  // namespace platform
