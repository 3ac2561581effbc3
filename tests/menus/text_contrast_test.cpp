#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/colour_science.h"
#include "support/rgb_picture.h"

namespace {

// Text at least this many pixels high (or bold at least kLargeBoldPixels) is large text, which
// needs 3:1 against what lies behind it; all other text needs 4.5:1. The pictures are drawn at
// 1280 x 720, where a pixel is the guidelines' reference pixel.
constexpr double kLargePixels = 24.0;
constexpr double kLargeBoldPixels = 18.66;
constexpr double kNormalRatio = 4.5;
constexpr double kLargeRatio = 3.0;
// A pixel belongs to the text where drawing the text changed it by more than this (0..255 sum).
constexpr int kInkChange = 60;
// Fewer changed pixels than this is a label hidden behind something else.
constexpr size_t kFewestInkPixels = 12;
// The share of a label's ink drawn over its darkest (or lightest) backdrop that may fall below
// the ratio: a glyph's edge over a stray bright pixel of the road is no failure of the colours.
constexpr double kWorstShare = 0.05;

struct Picture : test_support::RgbPicture {
    colour::Rgb At(int x, int y) const {
        const uint8_t* p = Pixel(x, y);
        return colour::FromBytes(p[0], p[1], p[2]);
    }
    int Change(const Picture& other, int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return std::abs(rgb[i] - other.rgb[i]) + std::abs(rgb[i + 1] - other.rgb[i + 1]) +
               std::abs(rgb[i + 2] - other.rgb[i + 2]);
    }
};

struct Label {
    int left = 0, top = 0, width = 0, height = 0;
    double pixelSize = 0.0;
    bool bold = false;
    std::string path;
};

struct Measure {
    double ratio = 0.0;   // the label's worst contrast, after kWorstShare
    double needed = 0.0;  // 4.5 or 3
    size_t inkPixels = 0;
};

// The text's own colour is taken where the text changed the picture most (a glyph's core);
// each ink pixel's backdrop is the frame drawn without its texts.
Measure MeasureLabel(const Label& label, const Picture& shot, const Picture& backdrop) {
    Measure m;
    m.needed =
        label.pixelSize >= kLargePixels || (label.bold && label.pixelSize >= kLargeBoldPixels)
            ? kLargeRatio
            : kNormalRatio;
    const int x0 = std::max(label.left, 0);
    const int y0 = std::max(label.top, 0);
    const int x1 = std::min(label.left + label.width, shot.width);
    const int y1 = std::min(label.top + label.height, shot.height);
    int strongest = 0;
    int coreX = 0, coreY = 0;
    std::vector<std::pair<int, int>> ink;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int change = shot.Change(backdrop, x, y);
            if (change > kInkChange) {
                ink.emplace_back(x, y);
            }
            if (change > strongest) {
                strongest = change;
                coreX = x;
                coreY = y;
            }
        }
    }
    m.inkPixels = ink.size();
    if (ink.size() < kFewestInkPixels) {
        return m;
    }
    const colour::Rgb text = shot.At(coreX, coreY);
    std::vector<double> ratios;
    ratios.reserve(ink.size());
    for (const auto& [x, y] : ink) {
        ratios.push_back(colour::ContrastRatio(text, backdrop.At(x, y)));
    }
    const size_t at = static_cast<size_t>(kWorstShare * static_cast<double>(ratios.size()));
    std::nth_element(ratios.begin(), ratios.begin() + at, ratios.end());
    m.ratio = ratios[at];
    return m;
}

std::map<std::string, std::vector<Label>> ReadLabels(const std::string& path) {
    std::map<std::string, std::vector<Label>> screens;
    std::ifstream in(path);
    std::string line;
    std::string screen;
    while (std::getline(in, line)) {
        if (line.rfind("screen: ", 0) == 0) {
            screen = line.substr(8);
            screens[screen];
        } else if (line.rfind("label: ", 0) == 0) {
            std::istringstream fields(line.substr(7));
            Label label;
            std::string style, colour;
            fields >> label.left >> label.top >> label.width >> label.height >> label.pixelSize >>
                style >> colour >> label.path;
            label.bold = style == "bold";
            screens[screen].push_back(label);
        }
    }
    return screens;
}

// Unit checks of the measures the picture check stands on.
TEST(ColourScience, ContrastAndDifferenceAgreeWithPublishedValues) {
    using colour::FromBytes;
    EXPECT_NEAR(colour::ContrastRatio(FromBytes(0, 0, 0), FromBytes(255, 255, 255)), 21.0, 1e-9);
    EXPECT_NEAR(colour::ContrastRatio(FromBytes(118, 118, 118), FromBytes(255, 255, 255)), 4.54,
                0.01);
    struct Pair {
        colour::Lab p, q;
        double delta;
    };
    // Sharma, Wu and Dalal's test pairs for CIEDE2000.
    for (const Pair& c :
         {Pair{{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
          Pair{{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0},
          Pair{{50, 2.5, 0}, {73, 25, -18}, 27.1492}, Pair{{50, 2.5, 0}, {50, 0, -2.5}, 4.3065},
          Pair{{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373}}) {
        EXPECT_NEAR(colour::DeltaE2000(c.p, c.q), c.delta, 1e-4);
    }
    // Red and green collapse for a red-blind or green-blind eye, not for a blue-blind one.
    const colour::Rgb red = FromBytes(220, 40, 30);
    const colour::Rgb green = FromBytes(40, 170, 60);
    const double normal = colour::DeltaE2000(red, green, colour::Vision::Normal);
    EXPECT_LT(colour::DeltaE2000(red, green, colour::Vision::Protanopia), normal / 2.0);
    EXPECT_LT(colour::DeltaE2000(red, green, colour::Vision::Deuteranopia), normal / 2.0);
    EXPECT_GT(colour::DeltaE2000(red, green, colour::Vision::Tritanopia), normal / 2.0);
}

// Every label of every screen, over what is drawn behind it, in the pictures the text contrast
// test drew into ROADWISE_CONTRAST_DIR (one folder per language, with the labels' boxes).
TEST(TextContrast, EveryLabelMeetsTheGuidelinesRatio) {
    const char* folder = std::getenv("ROADWISE_CONTRAST_DIR");
    if (folder == nullptr) {
        GTEST_SKIP() << "run by the text contrast test, after it drew the screens";
    }
    for (const char* language : {"en", "pl"}) {
        const std::string dir = std::string(folder) + "/" + language;
        const auto screens = ReadLabels(dir + "/labels.txt");
        ASSERT_GE(screens.size(), 12u) << dir;
        for (const auto& [screen, labels] : screens) {
            SCOPED_TRACE(screen + " " + language);
            Picture shot, backdrop;
            ASSERT_TRUE(shot.Load(dir + "/" + screen + ".png"));
            ASSERT_TRUE(backdrop.Load(dir + "/" + screen + ".backdrop.png"));
            ASSERT_EQ(shot.width, backdrop.width);
            double worstMargin = 1e9;
            std::string worst = "none";
            for (const Label& label : labels) {
                const Measure m = MeasureLabel(label, shot, backdrop);
                if (m.inkPixels < kFewestInkPixels) {
                    continue;
                }
                EXPECT_GE(m.ratio, m.needed) << label.path << " at " << label.pixelSize << " px";
                if (m.ratio / m.needed < worstMargin) {
                    worstMargin = m.ratio / m.needed;
                    char text[256];
                    std::snprintf(text, sizeof text, "%.2f:1 (needs %.1f) %s", m.ratio, m.needed,
                                  label.path.c_str());
                    worst = text;
                }
            }
            std::printf("contrast: %s %s worst %s\n", language, screen.c_str(), worst.c_str());
        }
    }
}

}  // namespace
