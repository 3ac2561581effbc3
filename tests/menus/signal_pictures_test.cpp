#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/colour_science.h"
#include "support/rgb_picture.h"

// The signals a player must read, measured on the pictures the game really draws (offscreen GL,
// written by cmake/colour_vision_tests.cmake) as a viewer with each colour vision sees them.
namespace {

using colour::Rgb;
using colour::Vision;

// As in the SignalColours test: below this CIEDE2000 a pair needs a cue besides its colour.
constexpr double kDistinctDelta = 10.0;
// A pixel is ink where it differs from what lies around the widget by more than this (0..765).
constexpr int kInkChange = 60;

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};

struct Picture : test_support::RgbPicture {
    const uint8_t* At(int x, int y) const { return Pixel(x, y); }
    static int Change(const uint8_t* p, const uint8_t* q) {
        return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
    }
};

// The shape of a widget's ink: how much of its own bounding box the ink fills, and whether its
// centre is inked (a filled shape) or empty (an outline).
struct Ink {
    size_t pixels = 0;
    double cover = 0.0;
    bool centreInked = false;
};

// The ink of the box: pixels that differ from `behind` (the picture drawn without the widget,
// or the same picture when `plain` gives the colour around it).
Ink InkIn(const Picture& shot, Box box, const Picture* behind, const uint8_t* plain) {
    Ink ink;
    int x0 = box.left + box.width, y0 = box.top + box.height, x1 = box.left, y1 = box.top;
    const auto inked = [&](int x, int y) {
        const uint8_t* around = behind != nullptr ? behind->At(x, y) : plain;
        return Picture::Change(shot.At(x, y), around) > kInkChange;
    };
    for (int y = std::max(box.top, 0); y < std::min(box.top + box.height, shot.height); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.left + box.width, shot.width); ++x) {
            if (!inked(x, y)) {
                continue;
            }
            ++ink.pixels;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (ink.pixels == 0) {
        return ink;
    }
    ink.cover = static_cast<double>(ink.pixels) / ((x1 - x0 + 1.0) * (y1 - y0 + 1.0));
    ink.centreInked = inked((x0 + x1) / 2, (y0 + y1) / 2);
    return ink;
}

// The pixels as the vision sees them, each simulated, then averaged in linear light.
Rgb SeenInk(const Picture& shot, Box box, const Picture* behind, const uint8_t* plain,
            Vision vision) {
    double r = 0.0, g = 0.0, b = 0.0;
    size_t n = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.top + box.height, shot.height); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.left + box.width, shot.width); ++x) {
            const uint8_t* p = shot.At(x, y);
            const uint8_t* around = behind != nullptr ? behind->At(x, y) : plain;
            if (Picture::Change(p, around) <= kInkChange) {
                continue;
            }
            const Rgb seen = colour::Simulate(colour::FromBytes(p[0], p[1], p[2]), vision);
            r += colour::ToLinear(seen.r);
            g += colour::ToLinear(seen.g);
            b += colour::ToLinear(seen.b);
            ++n;
        }
    }
    if (n == 0) {
        return {};
    }
    return {colour::ToEncoded(r / n), colour::ToEncoded(g / n), colour::ToEncoded(b / n)};
}

// The "label:" and "image:" lines that --print-labels wrote, by the object's path.
bool FindBox(const std::string& file, const std::string& kind, const std::string& path, Box& box) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(kind + ": ", 0) != 0 || line.size() < path.size() ||
            line.compare(line.size() - path.size(), path.size(), path) != 0) {
            continue;
        }
        std::istringstream fields(line.substr(kind.size() + 2));
        fields >> box.left >> box.top >> box.width >> box.height;
        return static_cast<bool>(fields);
    }
    return false;
}

struct PairResult {
    std::string name;
    double deltaE = 0.0;
    bool secondCue = false;
    std::string problem;  // a picture or widget that could not be found
};

class SignalPictures {
public:
    explicit SignalPictures(std::string folder) : folder_(std::move(folder)) {}

    std::vector<PairResult> Measure(Vision vision) const {
        return {Stars(vision), FaultMessage(vision), Pedal(vision)};
    }

private:
    bool Load(Picture& picture, const std::string& name, PairResult& result) const {
        if (!picture.Load(folder_ + "/" + name)) {
            result.problem = "cannot read " + folder_ + "/" + name;
            return false;
        }
        return true;
    }

    // The widget gallery draws both star icons in their cells of the icon panel (1280 x 720).
    PairResult Stars(Vision vision) const {
        PairResult result{"star_earned_vs_not", 0.0, false, {}};
        Picture shot;
        if (!Load(shot, "gallery.png", result)) {
            return result;
        }
        const Box on{605, 140, 80, 70};
        const Box off{685, 140, 80, 70};
        const uint8_t* panel = shot.At(on.left, on.top);
        const Ink earned = InkIn(shot, on, nullptr, panel);
        const Ink notEarned = InkIn(shot, off, nullptr, panel);
        if (earned.pixels == 0 || notEarned.pixels == 0) {
            result.problem = "no star drawn in the gallery's icon panel";
            return result;
        }
        result.deltaE =
            colour::DeltaE2000(colour::ToLab(SeenInk(shot, on, nullptr, panel, vision)),
                               colour::ToLab(SeenInk(shot, off, nullptr, panel, vision)));
        // Filled against outlined: the earned star inks its centre and more of its box (drawn
        // today: 37 % against 25 %).
        result.secondCue =
            earned.centreInked && !notEarned.centreInked && earned.cover > 1.25 * notEarned.cover;
        return result;
    }

    // The summary after a crash: the fault's message against the card's plain text, the
    // warning icon beside it.
    PairResult FaultMessage(Vision vision) const {
        PairResult result{"fault_message_vs_plain_text", 0.0, false, {}};
        Picture shot, backdrop;
        if (!Load(shot, "SummaryMenu.png", result) ||
            !Load(backdrop, "SummaryMenu.backdrop.png", result)) {
            return result;
        }
        const std::string labels = folder_ + "/summary.txt";
        Box message, title, icon;
        if (!FindBox(labels, "label", "SummaryMenu/Card/Message", message) ||
            !FindBox(labels, "label", "SummaryMenu/Card/Title", title) ||
            !FindBox(labels, "image", "SummaryMenu/Card/FaultIcon", icon)) {
            result.problem = "the summary's message, title or fault icon is not in " + labels;
            return result;
        }
        result.deltaE =
            colour::DeltaE2000(colour::ToLab(SeenInk(shot, message, &backdrop, nullptr, vision)),
                               colour::ToLab(SeenInk(shot, title, &backdrop, nullptr, vision)));
        // The icon stands on the card: ink against the card's colour just left of its box.
        const uint8_t* card = shot.At(std::max(icon.left - 4, 0), icon.top + icon.height / 2);
        const Ink mark = InkIn(shot, icon, nullptr, card);
        result.secondCue =
            mark.cover > 0.1 && mark.pixels > static_cast<size_t>(icon.width * icon.height) / 10;
        return result;
    }

    // The touch controls: the gas pedal at rest and held down by a replayed touch, both runs
    // alike up to the touch. The pedal's dark rim, found in a band about its centre line, gives
    // its drawn height; its body between the rim's ends gives its colour.
    PairResult Pedal(Vision vision) const {
        PairResult result{"pedal_pressed_vs_not", 0.0, false, {}};
        Picture rest, held;
        if (!Load(rest, "pedal_rest.png", result) || !Load(held, "pedal_held.png", result)) {
            return result;
        }
        Box pedal;
        if (!FindBox(folder_ + "/pedal.txt", "image", "InGameUI/RightPedal", pedal)) {
            result.problem = "the gas pedal is not in " + folder_ + "/pedal.txt";
            return result;
        }
        const int centre = pedal.left + pedal.width / 2;
        const Box band{centre - 20, pedal.top, 40, pedal.height};
        const auto rim = [](const uint8_t* p) {
            const int most = std::max({p[0], p[1], p[2]});
            const int least = std::min({p[0], p[1], p[2]});
            return most < 50 && most - least < 20;
        };
        // The rows from the rim's top to its bottom.
        const auto extent = [&](const Picture& shot) {
            int top = -1, bottom = -1;
            for (int y = band.top; y < std::min(band.top + band.height, shot.height); ++y) {
                for (int x = band.left; x < band.left + band.width && x < shot.width; ++x) {
                    if (rim(shot.At(x, y))) {
                        top = top < 0 ? y : top;
                        bottom = y;
                        break;
                    }
                }
            }
            return Box{band.left, top, band.width, bottom - top + 1};
        };
        const Box up = extent(rest);
        const Box down = extent(held);
        if (up.top < 0 || down.top < 0) {
            result.problem = "no pedal rim drawn in the pedal's box";
            return result;
        }
        // The body: the inner half of the rim's span, clear of the rim itself.
        const auto body = [](Box b) {
            return Box{b.left, b.top + b.height / 4, b.width, b.height / 2};
        };
        static const uint8_t kNothing[3] = {0, 0, 0};
        result.deltaE =
            colour::DeltaE2000(colour::ToLab(SeenInk(rest, body(up), nullptr, kNothing, vision)),
                               colour::ToLab(SeenInk(held, body(down), nullptr, kNothing, vision)));
        // A held pedal shrinks: its rim spans visibly fewer rows.
        result.secondCue = down.height < 0.95 * up.height;
        return result;
    }

    std::string folder_;
};

void CheckVision(Vision vision) {
    const char* folder = std::getenv("ROADWISE_SIGNAL_PICTURES_DIR");
    if (folder == nullptr) {
        GTEST_SKIP() << "ROADWISE_SIGNAL_PICTURES_DIR is not set (the pictures' CTest sets it)";
    }
    for (const PairResult& pair : SignalPictures(folder).Measure(vision)) {
        if (!pair.problem.empty()) {
            ADD_FAILURE() << pair.name << ": " << pair.problem;
            continue;
        }
        std::printf("signal: %s vision: %s delta_e: %.1f second_cue: %s\n", pair.name.c_str(),
                    colour::NameOf(vision), pair.deltaE, pair.secondCue ? "yes" : "no");
        EXPECT_TRUE(pair.deltaE >= kDistinctDelta || pair.secondCue)
            << pair.name << " in " << colour::NameOf(vision) << ": delta_e " << pair.deltaE
            << " and no second cue in the pixels";
    }
}

TEST(SignalPictures, Normal) {
    CheckVision(Vision::Normal);
}
TEST(SignalPictures, Protanopia) {
    CheckVision(Vision::Protanopia);
}
TEST(SignalPictures, Deuteranopia) {
    CheckVision(Vision::Deuteranopia);
}
TEST(SignalPictures, Tritanopia) {
    CheckVision(Vision::Tritanopia);
}

}  // namespace
