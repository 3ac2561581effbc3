/*
 * Checks the PNG writer by reading its output back, and judges a rendered road preview by its
 * colours. Image decodes a file into packed RGB, and Share counts which part of a region passes
 * one of the colour tests for sky, road or verge. The writer test makes its own small picture; the
 * preview test needs a picture rendered beforehand and is skipped without one.
 */
#include "platform/backends/gl_screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/stb_image.h"

namespace {

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;

    // Returns false and leaves the image unchanged if the file cannot be read or decoded.
    bool Load(const std::string& path) {
        int w = 0, h = 0, channels = 0;
        // The final 3 makes the decoder deliver three channels whatever the file holds, so rgb has
        // 3 bytes per pixel.
        unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
        if (data == nullptr)
            return false;
        width = w;
        height = h;
        rgb.assign(data, data + static_cast<size_t>(w) * h * 3);
        stbi_image_free(data);
        return true;
    }
};

// Channels run from 0 to 1. The luma weights add up to 1, so luma keeps that range too; chroma is
// 0 for pure grey.
struct Color {
    float r, g, b;
    float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float chroma() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

// Colour classes a player would name: sky (bright, blue over red), asphalt (dark, grey with no
// warmth), verge (grass or earth: green and red over blue).
bool IsSky(const Color& c) {
    return c.luma() > 0.4f && c.b > c.r + 0.05f && c.b >= c.g - 0.02f;
}
// The blue and red limits here and in IsVerge exclude each other, so one pixel cannot count as
// both road and verge.
bool IsRoad(const Color& c) {
    return c.luma() < 0.33f && c.chroma() < 0.09f && c.b >= c.r - 0.01f;
}
bool IsVerge(const Color& c) {
    return !IsSky(c) && c.g > c.b + 0.02f && c.r > c.b + 0.01f;
}

// Share of the pixels of a region (fractions of the image) that pass a test.
template <class Test>
float Share(const Image& image, float x0, float y0, float x1, float y1, Test test) {
    int32_t hits = 0, total = 0;
    // The start is rounded down and the end is exclusive: at height 180, 0.88 to 1.0 covers rows
    // 158 to 179. Fractions must stay within 0 and 1, because the pixel index is not checked.
    for (int32_t y = static_cast<int32_t>(y0 * image.height); y < y1 * image.height; ++y) {
        for (int32_t x = static_cast<int32_t>(x0 * image.width); x < x1 * image.width; ++x) {
            const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            hits += test(Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f}) ? 1 : 0;
            ++total;
        }
    }
    // A region too small to hold a pixel gives 0 and avoids a division by zero.
    return total > 0 ? static_cast<float>(hits) / static_cast<float>(total) : 0.0f;
}

TEST(WritePngTest, WritesTheImageRowsTopToBottomWithoutAlpha) {
    const int32_t width = 3, height = 2;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // Red and blue follow the byte offset, so the six pixels all differ and swapped rows or
        // columns would show. Pixel 4 starts at byte 16 and gets red 16 and blue 239.
        rgba[i] = static_cast<uint8_t>(i);
        rgba[i + 1] = 200;
        rgba[i + 2] = static_cast<uint8_t>(255 - i);
        // An alpha far from 255 would reveal a writer that blends it into the colours.
        rgba[i + 3] = 7;
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / "roadwise_write_png_test.png").string();
    std::string error;
    ASSERT_TRUE(platform::WritePng(path, rgba, width, height, error)) << error;
    Image image;
    ASSERT_TRUE(image.Load(path));
    // Removed before the remaining checks, so a failing ASSERT does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    for (size_t pixel = 0; pixel < 6; ++pixel) {
        EXPECT_EQ(image.rgb[pixel * 3], rgba[pixel * 4]);
        EXPECT_EQ(image.rgb[pixel * 3 + 1], 200);
        EXPECT_EQ(image.rgb[pixel * 3 + 2], rgba[pixel * 4 + 2]);
    }
    // An empty buffer cannot hold 3 by 2 pixels, so the call must report failure.
    EXPECT_FALSE(platform::WritePng(path, {}, width, height, error));
}

// Checks a frame of the road preview that the screenshot test wrote (the path comes in
// ROADWISE_SCREENSHOT): not blank, sky at the top, asphalt in the middle of the bottom edge,
// verge at one side of the bottom.
TEST(ScreenshotCheck, RoadPreviewShowsSkyRoadAndVerge) {
    const char* path = std::getenv("ROADWISE_SCREENSHOT");
    if (path == nullptr) {
        GTEST_SKIP() << "run by the screenshot test, which renders the picture first";
    }
    Image image;
    ASSERT_TRUE(image.Load(path)) << "cannot read " << path;
    ASSERT_GE(image.width, 320);
    ASSERT_GE(image.height, 180);

    std::set<uint32_t> colors;
    double sum = 0.0, sumSquares = 0.0;
    for (size_t i = 0; i < image.rgb.size(); i += 3) {
        // Packs the three channels into one 24-bit key, so the set's size is the number of
        // distinct colours.
        colors.insert(image.rgb[i] << 16 | image.rgb[i + 1] << 8 | image.rgb[i + 2]);
        const double luma =
            (0.299 * image.rgb[i] + 0.587 * image.rgb[i + 1] + 0.114 * image.rgb[i + 2]) / 255.0;
        sum += luma;
        sumSquares += luma * luma;
    }
    const double pixels = static_cast<double>(image.rgb.size() / 3);
    // Standard deviation as the root of the mean square less the squared mean. An even picture
    // gives 0, one that is half black and half white 0.5.
    const double deviation = std::sqrt(sumSquares / pixels - (sum / pixels) * (sum / pixels));
    EXPECT_GT(colors.size(), 500u) << "the picture is (nearly) one colour";
    EXPECT_GT(deviation, 0.08) << "the picture has no contrast";

    EXPECT_GT(Share(image, 0.0f, 0.0f, 1.0f, 0.12f, IsSky), 0.3f) << "no sky along the top";
    EXPECT_GT(Share(image, 0.38f, 0.88f, 0.55f, 1.0f, IsRoad), 0.6f)
        << "no asphalt at the bottom middle";
    const float left = Share(image, 0.0f, 0.8f, 0.08f, 1.0f, IsVerge);
    const float right = Share(image, 0.92f, 0.8f, 1.0f, 1.0f, IsVerge);
    // One side is enough, since the larger of the two shares is tested.
    EXPECT_GT(std::max(left, right), 0.4f) << "no verge at either side of the road";
}

}  // namespace
