/*
 * Checks how rectangles are resolved from anchors, pivot, position and size into canvas units and
 * then into pixels. Each test builds a small world with a canvas, adds rectangles to it and
 * compares the results with corners worked out by hand. The first tests run tables of screens and
 * placements; the later ones cover parents, scale, reparenting, resizing and templates. Canvas
 * coordinates start at the bottom left, with y growing upwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/template_library.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "ui_world.h"

using platform::RectTransform;
using platform::UiRect;

namespace {

struct Screen {
    const char* name;
    int32_t width;
    int32_t height;
    float scaleFactor;     // pixels per canvas unit
    glm::vec2 canvasSize;  // canvas units
};

// The reference area always stays whole on screen: wide screens match the height and gain
// room at the sides, narrow ones match the width and gain room above and below.
const Screen kScreens[] = {
    {"reference 16:9", 1920, 1080, 1.0f, {1920.0f, 1080.0f}},
    {"desktop 4:3", 1024, 768, 1024.0f / 1920.0f, {1920.0f, 1440.0f}},
    {"phone 19.5:9", 2340, 1080, 1.0f, {2340.0f, 1080.0f}},
    {"small 16:9", 1280, 720, 1280.0f / 1920.0f, {1920.0f, 1080.0f}},
};

class CanvasScaleTest : public testing::TestWithParam<Screen> {};

// The expected factor is the smaller of width / 1920 and height / 1080. At 1024 by 768 these are
// 0.533 and 0.711, so the width decides, and the canvas becomes 768 / 0.533 = 1440 units high.
TEST_P(CanvasScaleTest, MatchesWidthOrHeightSoTheReferenceAreaStaysOnScreen) {
    const Screen& screen = GetParam();
    ui_test::UiWorld world(screen.width, screen.height);
    EXPECT_NEAR(world.canvas->scaleFactor(), screen.scaleFactor, 1e-5f);
    EXPECT_NEAR(world.canvas->size().x, screen.canvasSize.x, 0.01f);
    EXPECT_NEAR(world.canvas->size().y, screen.canvasSize.y, 0.01f);
    // The allowance is for rounding: dividing the pixels by the factor may land just under the
    // reference size.
    EXPECT_GE(world.canvas->size().x, 1920.0f - 0.01f);
    EXPECT_GE(world.canvas->size().y, 1080.0f - 0.01f);
}

// Declared ahead of its definition because the name generator just below already calls it.
std::string Identifier(std::string text);

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest, testing::ValuesIn(kScreens),
                         [](const auto& info) { return Identifier(info.param.name); });

// Expected corners as a share of the canvas size plus an offset in canvas units, so one row
// holds for every screen.
struct Corner {
    glm::vec2 share;
    glm::vec2 offset;
    // For example, share (1, 1) with offset (0, -400) gives (1920, 680) on a canvas of 1920 by
    // 1080.
    glm::vec2 At(glm::vec2 canvas) const { return share * canvas + offset; }
};

// Anchors are shares of the parent and the pivot is a share of the rectangle itself; the position
// and size are in canvas units. The two corners at the end are the expected result.
struct Placement {
    const char* name;
    glm::vec2 anchorMin;
    glm::vec2 anchorMax;
    glm::vec2 pivot;
    glm::vec2 anchoredPosition;
    glm::vec2 sizeDelta;
    Corner min;
    Corner max;
};

// Each row follows min = anchorMin * canvas + position - pivot * sizeDelta, and max = anchorMax *
// canvas + position + (1 - pivot) * sizeDelta. In the pop-up row, x runs from 200 - 0.5 * 400 = 0
// to 200 + 0.5 * 400 = 400, both counted from the right edge. A negative sizeDelta therefore
// shrinks a stretched rectangle.
const Placement kPlacements[] = {
    {"bottom-left corner, pivot at its corner",
     {0, 0},
     {0, 0},
     {0, 0},
     {40, 30},
     {300, 100},
     {{0, 0}, {40, 30}},
     {{0, 0}, {340, 130}}},
    {"top-right corner, pivot in the middle (a pop-up waiting off screen)",
     {1, 1},
     {1, 1},
     {0.5f, 0.5f},
     {200, -300},
     {400, 200},
     {{1, 1}, {0, -400}},
     {{1, 1}, {400, -200}}},
    {"centre, pivot bottom-right",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {1, 0},
     {0, 0},
     {200, 100},
     {{0.5f, 0.5f}, {-200, 0}},
     {{0.5f, 0.5f}, {0, 100}}},
    {"stretched over the canvas, inset by 50",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-100, -100},
     {{0, 0}, {50, 50}},
     {{1, 1}, {-50, -50}}},
    {"stretched along the top, hanging from it",
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, -20},
     {-40, 120},
     {{0, 1}, {20, -140}},
     {{1, 1}, {-20, -20}}},
    {"left half, pivot off centre moved by 10",
     {0, 0},
     {0.5f, 1},
     {0.25f, 0.75f},
     {10, -10},
     {0, 0},
     {{0, 0}, {10, -10}},
     {{0.5f, 1}, {10, -10}}},
};

struct PlacementCase {
    Screen screen;
    Placement placement;
};

std::vector<PlacementCase> PlacementCases() {
    std::vector<PlacementCase> cases;
    // The small 16:9 screen has the same canvas size as the reference and differs only in its
    // scale factor, which the canvas test covers.
    for (const Screen& screen : {kScreens[0], kScreens[1], kScreens[2]}) {
        for (const Placement& placement : kPlacements) {
            cases.push_back({screen, placement});
        }
    }
    return cases;
}

class AnchorTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(AnchorTest, ResolvesToTheExpectedCanvasAndScreenRectangle) {
    const auto& [screen, p] = GetParam();
    ui_test::UiWorld world(screen.width, screen.height);
    RectTransform& rect =
        world.Rect("Box", p.anchorMin, p.anchorMax, p.pivot, p.anchoredPosition, p.sizeDelta);
    const glm::vec2 canvas = world.canvas->size();
    const UiRect onCanvas = rect.canvasRect();
    SCOPED_TRACE(std::string(screen.name) + ": " + p.name);
    EXPECT_NEAR(onCanvas.min.x, p.min.At(canvas).x, 0.01f);
    EXPECT_NEAR(onCanvas.min.y, p.min.At(canvas).y, 0.01f);
    EXPECT_NEAR(onCanvas.max.x, p.max.At(canvas).x, 0.01f);
    EXPECT_NEAR(onCanvas.max.y, p.max.At(canvas).y, 0.01f);
    const UiRect onScreen = rect.screenRect();
    EXPECT_NEAR(onScreen.min.x, onCanvas.min.x * screen.scaleFactor, 0.01f);
    EXPECT_NEAR(onScreen.max.y, onCanvas.max.y * screen.scaleFactor, 0.01f);
    // The local rectangle is the same size, around the pivot.
    const UiRect local = rect.rect();
    EXPECT_NEAR(local.width(), onCanvas.width(), 0.01f);
    // The pivot is the origin of the local rectangle, so a width of 400 with the pivot in the
    // middle starts at -200. The resolved width is used, since a stretched rectangle's sizeDelta
    // is not its width.
    EXPECT_NEAR(local.min.x, -p.pivot.x * onCanvas.width(), 0.01f);
}

// Test names may hold only letters, digits and underscores, so "phone 19.5:9" becomes
// "phone_19_5_9". The cast is needed because isalnum is undefined for negative char values.
std::string Identifier(std::string text) {
    for (char& c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(ThreeScreens, AnchorTest, testing::ValuesIn(PlacementCases()),
                         [](const auto& info) {
                             // Several placements share a screen name, so the index keeps the test
                             // names unique.
                             return Identifier(std::string(info.param.screen.name) + "_" +
                                               std::to_string(info.index));
                         });

TEST(RectTransformTest, ChildIsPlacedInItsParentAndScaledAroundTheParentsPivot) {
    ui_test::UiWorld world;
    RectTransform& parent =
        world.Rect("Parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 200});
    parent.SetLocalScale({2, 2, 0});  // as the screens set it: depth scale 0
    RectTransform& child =
        world.Rect("Child", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 20}, &parent);
    // Parent centre (1060, 540); its bottom-right corner in its own units is (200, -100).
    const UiRect r = child.canvasRect();
    // The child's pivot is its own bottom-right corner, which sits at (200 - 10, -100 + 10) =
    // (190, -90) in the parent's units. Doubled around the parent's pivot, this puts its right
    // edge at 1060 + 380 = 1440 and its bottom at 540 - 180 = 360.
    EXPECT_NEAR(r.max.x, 1060 + 2 * (200 - 10), 0.01f);
    EXPECT_NEAR(r.min.y, 540 + 2 * (-100 + 10), 0.01f);
    EXPECT_NEAR(r.width(), 100, 0.01f);
    EXPECT_NEAR(r.height(), 40, 0.01f);
    EXPECT_EQ(child.parentRect(), &parent);
    EXPECT_EQ(child.canvas(), world.canvas);
}

TEST(RectTransformTest, ObjectWithoutARectanglePassesItsParentsRectangleThrough) {
    ui_test::UiWorld world;
    RectTransform& parent = world.Rect("Parent", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});
    // The group has only a plain transform, so the leaf has to look past it to find the rectangle
    // its anchors refer to.
    platform::GameObject& group = world.scene.CreateObject("Group", &parent.transform());
    platform::GameObject& leaf = world.scene.CreateObject("Leaf", &group.transform());
    auto& rect = leaf.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    // Stretched anchors with no size added must give the parent's own rectangle, from (100, 100)
    // to (100 + 400, 100 + 200).
    EXPECT_EQ(rect.canvasRect(), (UiRect{{100, 100}, {500, 300}}));
}

TEST(RectTransformTest, ReparentingKeepsOrDropsThePlacement) {
    ui_test::UiWorld world;
    RectTransform& left = world.Rect("Left", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400});
    RectTransform& right = world.Rect("Right", {1, 1}, {1, 1}, {1, 1}, {-100, -100}, {600, 300});
    right.SetLocalScale({0.5f, 0.5f, 1});
    RectTransform& kept =
        world.Rect("Kept", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 30}, {80, 60}, &left);
    RectTransform& moved =
        world.Rect("Moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 30}, {80, 60}, &left);
    const UiRect before = kept.canvasRect();

    // Both start with the same values under the same parent; only the flag differs. With true the
    // rectangle stays where it is on the canvas, with false it keeps its numbers and moves.
    kept.SetParent(&right, true);
    moved.SetParent(&right, false);

    const UiRect keptAfter = kept.canvasRect();
    EXPECT_NEAR(keptAfter.min.x, before.min.x, 0.01f);
    EXPECT_NEAR(keptAfter.min.y, before.min.y, 0.01f);
    EXPECT_NEAR(keptAfter.max.x, before.max.x, 0.01f);
    EXPECT_NEAR(keptAfter.max.y, before.max.y, 0.01f);
    // The new parent is scaled by 0.5, so the kept rectangle needs a scale of 1 / 0.5 = 2 to look
    // the same size.
    EXPECT_NEAR(kept.localScale().x, 2.0f, 1e-5f);
    EXPECT_EQ(kept.parentRect(), &right);

    // Dropping the placement keeps the authored values: the rectangle follows the new parent.
    EXPECT_EQ(moved.anchoredPosition(), glm::vec2(20, 30));
    EXPECT_EQ(moved.sizeDelta(), glm::vec2(80, 60));
    const glm::vec2 rightCentre = right.canvasRect().center();
    // Its offset and size are now halved by the parent's scale: 20 units become 10, and the width
    // of 80 becomes 40.
    EXPECT_NEAR(moved.canvasRect().center().x, rightCentre.x + 0.5f * 20, 0.01f);
    EXPECT_NEAR(moved.canvasRect().width(), 40, 0.01f);
}

TEST(RectTransformTest, SizeWithCurrentAnchorsAccountsForTheAnchorSpan) {
    ui_test::UiWorld world;
    RectTransform& bar =
        world.Rect("Bar", {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 10});
    bar.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 1350);
    EXPECT_NEAR(bar.size().x, 1350, 0.01f);
    // The anchors span half of the 1920 units, which is 960, and sizeDelta holds only the rest:
    // 390.
    EXPECT_NEAR(bar.sizeDelta().x, 1350 - 960, 0.01f);
}

TEST(RectTransformTest, ReadsItsFieldsFromATemplate) {
    ui_test::UiWorld world;
    const auto& asset = platform::TemplateLibrary::Instance().Add(
        "test/ui/rect", nlohmann::json::parse(R"({"components": [{"type": "RectTransform",
            "anchor": [1, 1], "pivot": [0, 1], "anchoredPosition": [200, -300],
            "sizeDelta": [450, 300]}], "scale": [1, 1, 0]})"));
    platform::GameObject& object = world.scene.Instantiate(asset, &world.canvas->transform());
    const RectTransform* rect = object.GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    // The single "anchor" field sets both anchors.
    EXPECT_EQ(rect->anchorMin(), glm::vec2(1, 1));
    EXPECT_EQ(rect->anchorMax(), glm::vec2(1, 1));
    // The pivot is the top-left corner, placed at (1920 + 200, 1080 - 300) = (2120, 780). The
    // rectangle extends 450 to the right and 300 down from there, so it lies off the right side of
    // the canvas.
    EXPECT_EQ(rect->canvasRect(), (UiRect{{2120, 480}, {2570, 780}}));
}

}  // namespace
