#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/stb_image.h"

namespace {

// How much warmer than blue a row of the picture's left edge is, on average: the menus'
// backdrop there is night blue, so a warm band across the screen stands out.
std::vector<float> EdgeWarmth(const std::vector<uint8_t>& rgb, int32_t width, int32_t height) {
    const int32_t columns = std::max(width * 3 / 100, 1);
    std::vector<float> warmth(static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        float sum = 0.0f;
        for (int32_t x = 0; x < columns; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            sum += static_cast<float>(p[0]) - static_cast<float>(p[2]);
        }
        warmth[static_cast<size_t>(y)] = sum / static_cast<float>(columns);
    }
    return warmth;
}

// The pictures of the screens over the menus' backdrop that the screen tests wrote into
// ROADWISE_SCREENS_DIR (the car row reaches the edge, so not the cars): nothing runs across the
// backdrop below the title, so nothing shows through the cards' translucent fill either.
TEST(ScreenPictures, NoBandRunsAcrossTheMenusBackdrop) {
    const char* folder = std::getenv("ROADWISE_SCREENS_DIR");
    if (folder == nullptr) {
        GTEST_SKIP() << "run by the screen picture test, after the screen tests drew them";
    }
    for (const char* screen :
         {"MainMenu", "SettingsMenu", "InfoMenu", "AchievementMenu", "TutorialMenu", "ReadyMenu",
          "EducationalPanelMenu", "AccessibilityMenu"}) {
        for (const char* language : {"en", "pl"}) {
            const std::string path =
                std::string(folder) + "/screen_" + screen + "_" + language + ".png";
            SCOPED_TRACE(path);
            int width = 0, height = 0, channels = 0;
            unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
            ASSERT_NE(data, nullptr) << "cannot read it";
            const std::vector<uint8_t> rgb(data, data + static_cast<size_t>(width) * height * 3);
            stbi_image_free(data);
            const std::vector<float> warmth = EdgeWarmth(rgb, width, height);
            const auto from = warmth.begin() + height * 35 / 100;
            const auto to = warmth.begin() + height * 97 / 100;
            std::vector<float> sorted(from, to);
            std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
            const float median = sorted[sorted.size() / 2];
            const float warmest = *std::max_element(from, to);
            EXPECT_LT(warmest - median, 30.0f)
                << "row " << (std::max_element(from, to) - warmth.begin()) << " of " << height;
        }
    }
}

}  // namespace
