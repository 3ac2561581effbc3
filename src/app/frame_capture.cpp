/*
 * Has the renderer fill a pixel buffer during one chosen frame; the request must go in before that
 * frame is stepped, and Write saves the buffer afterwards.
 */
#include "app/frame_capture.h"

#include <cstdio>

#include "platform/backends/gl_renderer.h"
#include "platform/backends/gl_screenshot.h"

namespace app {

void FrameCapture::Watch(int32_t frame) {
    if (frame == frame_) {
        renderer_.CaptureNextFrame(&pixels_, &width_, &height_);
    }
}

bool FrameCapture::Write(const std::string& path) const {
    std::string error;
    if (!platform::WritePng(path, pixels_, width_, height_, error)) {
        std::fprintf(stderr, "roadwise: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace app
