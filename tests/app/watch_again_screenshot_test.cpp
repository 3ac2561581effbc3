#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/stb_image.h"

namespace {

struct Shares {
    float red = 0.0f;     // the player's red paint and the red halo of the mark
    float yellow = 0.0f;  // the mark's arrow and the banner's text
    float dark = 0.0f;    // the banner's panel
};

// A region given in fractions of the picture.
Shares Look(const std::vector<uint8_t>& rgb, int32_t width, int32_t height, float x0, float y0,
            float x1, float y1) {
    int32_t red = 0, yellow = 0, dark = 0, total = 0;
    for (int32_t y = static_cast<int32_t>(y0 * height); y < y1 * height; ++y) {
        for (int32_t x = static_cast<int32_t>(x0 * width); x < x1 * width; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            const int32_t r = p[0], g = p[1], b = p[2];
            red += r > 150 && g < 70 && b < 70 ? 1 : 0;
            yellow += r > 200 && g > 170 && b < 90 ? 1 : 0;
            dark += std::max({r, g, b}) < 70 ? 1 : 0;
            ++total;
        }
    }
    const auto share = [&](int32_t n) {
        return static_cast<float>(n) / static_cast<float>(std::max(total, 1));
    };
    return {share(red), share(yellow), share(dark)};
}

// The picture the watch-again screenshot test wrote (its path in
// ROADWISE_WATCH_AGAIN_SCREENSHOT), at the fault of the run played again.
TEST(WatchAgainScreenshot, TheReplayedFaultShowsTheCarMarkedUnderTheRule) {
    const char* path = std::getenv("ROADWISE_WATCH_AGAIN_SCREENSHOT");
    if (path == nullptr) {
        GTEST_SKIP() << "run by the watch-again screenshot test, which renders the picture first";
    }
    int width = 0, height = 0, channels = 0;
    unsigned char* data = stbi_load(path, &width, &height, &channels, 3);
    ASSERT_NE(data, nullptr) << "cannot read " << path;
    const std::vector<uint8_t> rgb(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);

    // The car, from behind and above, in the lower middle, on its red halo.
    const Shares car = Look(rgb, width, height, 0.38f, 0.55f, 0.62f, 0.85f);
    EXPECT_GT(car.red, 0.12f) << "no car at the fault";
    // The arrow above the place of the fault.
    const Shares arrow = Look(rgb, width, height, 0.44f, 0.3f, 0.56f, 0.55f);
    EXPECT_GT(arrow.yellow, 0.025f) << "the fault's place is not marked";
    // The banner with the rule at the top: a dark panel with yellow text, not the summary card.
    const Shares banner = Look(rgb, width, height, 0.15f, 0.05f, 0.85f, 0.2f);
    EXPECT_GT(banner.dark, 0.5f) << "no banner with the rule";
    EXPECT_GT(banner.yellow, 0.02f) << "the banner shows no rule";
}

}  // namespace
