#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/stb_image.h"

namespace {

struct Region {
    int32_t distinctColours = 0;
    float roadShare = 0.0f;     // dark, grey, unwarm: asphalt
    float paintedShare = 0.0f;  // strongly coloured: a car's paint, not grass or asphalt
};

// A region given in fractions of the picture.
Region Look(const std::vector<uint8_t>& rgb, int32_t width, int32_t height, float x0, float y0,
            float x1, float y1) {
    std::set<uint32_t> colours;
    int32_t road = 0, painted = 0, total = 0;
    for (int32_t y = static_cast<int32_t>(y0 * height); y < y1 * height; ++y) {
        for (int32_t x = static_cast<int32_t>(x0 * width); x < x1 * width; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            const int32_t r = p[0], g = p[1], b = p[2];
            colours.insert(static_cast<uint32_t>(r << 16 | g << 8 | b));
            const int32_t chroma = std::max({r, g, b}) - std::min({r, g, b});
            road += chroma < 24 && r < 90 && b >= r - 3 ? 1 : 0;
            painted += chroma > 60 && !(g > r && g > b) ? 1 : 0;
            ++total;
        }
    }
    Region region;
    region.distinctColours = static_cast<int32_t>(colours.size());
    region.roadShare = static_cast<float>(road) / static_cast<float>(std::max(total, 1));
    region.paintedShare = static_cast<float>(painted) / static_cast<float>(std::max(total, 1));
    return region;
}

// The picture the attract screenshot test wrote (its path in ROADWISE_ATTRACT_SCREENSHOT): the
// band between the play button and the row of buttons, where the old background was one flat
// colour, shows the road and a car on it.
TEST(AttractScreenshot, TheStartingScreenShowsTheRoadAndACarBehindIt) {
    const char* path = std::getenv("ROADWISE_ATTRACT_SCREENSHOT");
    if (path == nullptr) {
        GTEST_SKIP() << "run by the attract screenshot test, which renders the picture first";
    }
    int width = 0, height = 0, channels = 0;
    unsigned char* data = stbi_load(path, &width, &height, &channels, 3);
    ASSERT_NE(data, nullptr) << "cannot read " << path;
    const std::vector<uint8_t> rgb(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);

    const Region middle = Look(rgb, width, height, 0.3f, 0.6f, 0.7f, 0.78f);
    EXPECT_GT(middle.distinctColours, 30) << "the menu's background hides the world";
    EXPECT_GT(middle.roadShare, 0.25f) << "no road behind the menu";
    EXPECT_GT(middle.paintedShare, 0.02f) << "no car on the road behind the menu";
}

}  // namespace
