#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/stb_image.h"

namespace test_support {

// A PNG the game wrote, as 8-bit RGB rows from the top.
struct RgbPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    bool Load(const std::string& path) {
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (data == nullptr) {
            return false;
        }
        rgb.assign(data, data + static_cast<size_t>(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
    const uint8_t* Pixel(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
};

}  // namespace test_support
