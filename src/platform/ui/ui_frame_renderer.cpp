/*
 * Refills the draw list before the inner renderer runs, so each frame shows its current interface.
 */
#include "platform/ui/ui_frame_renderer.h"

#include "platform/input.h"
#include "platform/ui/canvas.h"

namespace platform {

void UiFrameRenderer::Render(Scene& scene) {
    BuildUiDrawList(scene, Input::screenWidth(), Input::screenHeight(), list_);
    inner_.Render(scene);
}

}  // namespace platform
