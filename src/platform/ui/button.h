#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace platform {

// A button catches touches through a graphic on its object or below it. A press fires
// onPress, letting go fires onRelease, and letting go while still over the button also fires
// onClick; letting go elsewhere, a cancelled touch or a press that turns into a scroll-view
// drag is no click. A button switched off while held gets no release: it just stops being
// pressed. While pressed the target graphic is tinted with pressedColor, and the button's
// object is scaled by pressedScale (1 by default), so a held button reads by its size as well
// as by its shade.
//
// In a template a button names its actions ("action" for the click, "pressAction" and
// "releaseAction"); they are bound by name when the screen is built (see screen_builder.h).
class Button : public Component {
public:
    UiEvent<> onClick;
    UiEvent<> onPress;
    UiEvent<> onRelease;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool pressed() const { return pressCount_ > 0; }
    void SetPressedScale(float scale) { pressedScale_ = scale; }

    // The graphic tinted while pressed: the one named in the template, else the object's own.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = Ref<Graphic>(graphic); }

    const std::string& clickAction() const { return clickAction_; }
    const std::string& pressAction() const { return pressAction_; }
    const std::string& releaseAction() const { return releaseAction_; }
    // Where each action name was written, for load errors.
    const std::string& file() const { return file_; }
    const std::string& clickActionPointer() const { return clickActionPointer_; }
    const std::string& pressActionPointer() const { return pressActionPointer_; }
    const std::string& releaseActionPointer() const { return releaseActionPointer_; }

    // Called by the canvas as fingers press and let go.
    void PointerDown();
    void PointerUp();
    void Click();
    // Forgets a press without telling the listeners (the button went away while held).
    void CancelPress();

    void ReadFields(FieldReader& fields) override;

protected:
    void OnDisabled() override;

private:
    void ApplyPressedLook();

    Ref<Graphic> targetGraphic_;
    glm::vec4 normalColor_{1.0f};
    glm::vec4 pressedColor_{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
    std::string clickAction_;
    std::string pressAction_;
    std::string releaseAction_;
    std::string file_;
    std::string clickActionPointer_;
    std::string pressActionPointer_;
    std::string releaseActionPointer_;
    float pressedScale_ = 1.0f;
    bool shrunk_ = false;  // scaled by pressedScale_ now
    int32_t pressCount_ = 0;
    bool interactable_ = true;
};

}  // namespace platform
