/*
 * Reads a graphic's colour and touch flag from its fields, and looks its rectangle up on the
 * owning object anew at each call.
 */
#include "platform/ui/graphic.h"

#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_color.h"

namespace platform {

RectTransform* Graphic::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

void Graphic::ReadFields(FieldReader& fields) {
    ReadColorField(fields, "color", color_);
    fields.Read("raycastTarget", raycastTarget_);
}

}  // namespace platform
