#include <gtest/gtest.h>

#include <string_view>

#include "platform/ui/font.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_assets.h"
#include "ui_world.h"

using platform::HorizontalWrapMode;
using platform::Text;
using platform::UiAssets;

namespace {

constexpr float kFontSize = 40.0f;

class TextSizeTest : public testing::Test {
protected:
    void SetUp() override { UiAssets::Instance().Load(platform::ContentLoader()); }
    void TearDown() override { Text::SetSizeScale(1.0f); }

    Text& Label(glm::vec2 box, std::string_view text, HorizontalWrapMode wrap) {
        platform::RectTransform& rect =
            world.Rect("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, box);
        Text& label = rect.gameObject().AddComponent<Text>();
        label.SetFontSize(kFontSize);
        label.SetHorizontalOverflow(wrap);
        label.SetText(text);
        return label;
    }

    ui_test::UiWorld world;
};

struct FitCase {
    const char* name;
    glm::vec2 box;
    HorizontalWrapMode wrap;
    float scale;
    float lowest;  // the factor the label is shown at lies in [lowest, highest]
    float highest;
};

class TextSizeFit : public TextSizeTest, public testing::WithParamInterface<FitCase> {};

// A label takes the player's size where its box has room, grows only as far as the box lets
// it, and never shrinks below its authored size, even when that already overflows.
TEST_P(TextSizeFit, GrowsAsFarAsItsBoxLets) {
    const FitCase& c = GetParam();
    Text& label = Label(c.box, "Dystans", c.wrap);
    const float authoredWidth = label.preferredWidth();
    Text::SetSizeScale(c.scale);
    label.layout();
    EXPECT_GE(label.shownScale(), c.lowest);
    EXPECT_LE(label.shownScale(), c.highest);
    const bool wraps = c.wrap == HorizontalWrapMode::Wrap;
    const float needed = wraps ? label.preferredHeight() : label.preferredWidth();
    const float available = wraps ? c.box.y : c.box.x;
    if (label.shownScale() > 1.0f) {
        EXPECT_LE(needed, available + 0.5f);
        EXPECT_EQ(label.layout().visibleLineCount(), label.layout().lines().size());
    }
    EXPECT_NEAR(label.preferredWidth(), authoredWidth * label.shownScale(), 2.0f);
    const float lineHeight = UiAssets::Instance().regularFont()->LineHeight(kFontSize);
    EXPECT_GE(label.layout().size().y, lineHeight * label.shownScale() - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, TextSizeFit,
    testing::Values(
        FitCase{
            "RoomyLineAtOneAndAHalf", {800, 100}, HorizontalWrapMode::Overflow, 1.5f, 1.5f, 1.5f},
        FitCase{"RoomyLineAtOneAndAQuarter",
                {800, 100},
                HorizontalWrapMode::Overflow,
                1.25f,
                1.25f,
                1.25f},
        // "Dystans" at 40 is about 150 wide: 200 holds about 1.3 of it.
        FitCase{"NarrowLine", {200, 100}, HorizontalWrapMode::Overflow, 1.5f, 1.15f, 1.35f},
        FitCase{"TooNarrowEvenAuthored", {60, 100}, HorizontalWrapMode::Overflow, 1.5f, 1.0f, 1.0f},
        FitCase{"WrappedInATallBox", {400, 200}, HorizontalWrapMode::Wrap, 1.5f, 1.5f, 1.5f},
        // One line of 40 is about 47 high: 60 holds about 1.25 of it.
        FitCase{"WrappedInAShortBox", {400, 60}, HorizontalWrapMode::Wrap, 1.5f, 1.1f, 1.3f},
        // A single line in a box of about its own height grows no taller than the box: a
        // taller line would be truncated away.
        FitCase{"ShortLine", {800, 56}, HorizontalWrapMode::Overflow, 1.5f, 1.1f, 1.25f},
        FitCase{"AuthoredSize", {200, 100}, HorizontalWrapMode::Overflow, 1.0f, 1.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Changing the size lays every label out again at once, without its text changing, and the
// rich text's own sizes grow with it.
TEST_F(TextSizeTest, ChangingTheSizeRelaysOutLabelsAndTheirSizeTags) {
    Text& label = Label({1600, 300}, "A<size=80>B</size>", HorizontalWrapMode::Overflow);
    const float before = label.layout().size().y;
    Text::SetSizeScale(1.5f);
    EXPECT_NEAR(label.layout().size().y, before * 1.5f, 1.0f);
    ASSERT_EQ(label.layout().glyphs().size(), 2u);
    EXPECT_FLOAT_EQ(label.layout().glyphs()[0].size, kFontSize * 1.5f);
    EXPECT_FLOAT_EQ(label.layout().glyphs()[1].size, 80.0f * 1.5f);
    Text::SetSizeScale(1.0f);
    EXPECT_NEAR(label.layout().size().y, before, 0.01f);
}

}  // namespace
