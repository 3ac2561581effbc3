#pragma once

#include "platform/engine.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

class Scene;

// Puts the user interface on top of another renderer's frames: before the frame is drawn it
// fills the draw list from the scene's canvases for the drawable size Input reports, and the
// backend draws that list over the 3D image (GlRenderer::SetUiDrawList).
class UiFrameRenderer : public IFrameRenderer {
public:
    UiFrameRenderer(IFrameRenderer& inner, UiDrawList& list) : inner_(inner), list_(list) {}

    void Render(Scene& scene) override;
    void Present() override { inner_.Present(); }

private:
    IFrameRenderer& inner_;
    UiDrawList& list_;
};

}  // namespace platform
