/*
 * Packs an RGBA frame down to RGB and hands it to stb_image_write, which is compiled into this
 * translation unit with static linkage.
 */
#include "platform/backends/gl_screenshot.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int32_t width,
              int32_t height, std::string& error) {
    // The factors are widened to size_t before multiplying, so large sizes don't overflow 32 bits.
    // A buffer longer than width * height * 4 passes, and its surplus bytes are ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no image to write";
        return false;
    }
    // The alpha channel of a rendered frame means nothing on screen; drop it.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace platform
