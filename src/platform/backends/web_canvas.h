#pragma once

#include <platform_backend_gate.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backends/gl_renderer.h"
#include "platform/backends/web_input.h"

namespace platform {

// The page's canvas with its WebGL 2 context (OpenGL ES 3.0 to the renderer) and the page's
// events: keys on the window, the mouse and touches on the canvas, focus, size and visibility.
// The canvas fills the window at the device's pixel ratio; touch devices are told apart by
// the browser's own report of touch points.
class WebCanvas : public IGlSurface {
public:
    // Null with a one-line reason when the page offers no WebGL 2.
    static std::unique_ptr<WebCanvas> Create(std::string& error);
    ~WebCanvas() override;
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // The browser presents the frame when the animation-frame callback returns.
    void SwapBuffers() override {}
    int32_t drawableWidth() const override { return input_.drawableWidth(); }
    int32_t drawableHeight() const override { return input_.drawableHeight(); }

    WebInput& events() { return input_; }
    // False while the page is hidden (another tab, a minimised window).
    bool visible() const { return visible_; }
    const std::string& rendererName() const { return rendererName_; }

    // The page reports a touch screen.
    static bool TouchDevice();
    // Matches the canvas's drawable size to its size on the page.
    void Resize();

private:
    friend struct WebCanvasEvents;
    WebCanvas() = default;
    void Listen();

    intptr_t context_ = 0;
    WebInput input_;
    bool visible_ = true;
    std::string rendererName_;
};

}  // namespace platform
