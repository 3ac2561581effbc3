/*
 * Ties each UI component class to a string name in the shared ComponentRegistry. The names are
 * literals, independent of the C++ class names.
 */
#include "platform/ui/register_ui_components.h"

#include "platform/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"

namespace platform {

void RegisterUiComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<Canvas>("Canvas");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<RectMask>("RectMask");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    // CheckScreenActions compares component types with this exact name, so changing it here alone
    // would make that check skip buttons.
    registry.Register<Button>("Button");
    registry.Register<ScrollRect>("ScrollRect");
    registry.Register<Scrollbar>("Scrollbar");
}

}  // namespace platform
