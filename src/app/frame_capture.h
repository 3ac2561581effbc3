#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class GlRenderer;
}

namespace app {

// The picture of one frame of a loop, written as a PNG once the loop is done. Watch(i) is a
// FrameLoop's frame watcher: the frame numbered `frame` (0 first) is the one kept.
class FrameCapture {
public:
    FrameCapture(platform::GlRenderer& renderer, int32_t frame)
        : renderer_(renderer), frame_(frame) {}

    void Watch(int32_t frame);
    void SetFrame(int32_t frame) { frame_ = frame; }
    int32_t frame() const { return frame_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Prints one line with the reason when the file cannot be written.
    bool Write(const std::string& path) const;

private:
    platform::GlRenderer& renderer_;
    int32_t frame_;
    std::vector<uint8_t> pixels_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

}  // namespace app
