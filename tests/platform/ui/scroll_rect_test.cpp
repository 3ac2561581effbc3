/*
 * Drives a horizontal scroll view and its linked scroll bar with setters and scripted touches,
 * then checks where the content comes to rest. Each test calls Build first, because the fixture's
 * pointers are null until then. Touches are queued ahead by frame number and take effect as
 * world.Step runs those frames, so a gesture shows no result until enough steps have passed.
 * Results are read mainly from the content's anchored x, which falls as the view scrolls towards
 * its right end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/template_library.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/ui_draw_list.h"
#include "ui_world.h"

using platform::RectTransform;
using platform::Scrollbar;
using platform::ScrollRect;

namespace {

// A 1000-unit-wide view in the middle of a 1920×1080 screen over a row of content.
class ScrollRectTest : public testing::Test {
protected:
    void Build(float contentWidth) {
        RectTransform& view =
            world.Rect("ScrollView", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 300});
        view.gameObject().AddComponent<platform::Image>().SetColor({0, 0, 0, 0.2f});
        view.gameObject().AddComponent<platform::RectMask>();
        // Content and view share centred anchors and pivots, so an anchored x of 0 means the
        // content is centred in the view.
        content = &world.Rect("Content", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                              {contentWidth, 300}, &view);
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        scroll->SetContent(content);
        // A scroll bar as a screen template writes it, the handle named by its path.
        const auto& asset = platform::TemplateLibrary::Instance().Add(
            "test/ui/scrollbar", nlohmann::json::parse(R"({"name": "Bar", "components": [
                {"type": "RectTransform", "anchor": [0.5, 0], "pivot": [0.5, 0],
                 "anchoredPosition": [0, 100], "sizeDelta": [1000, 20]},
                {"type": "Scrollbar", "handleRect": "Handle"}],
              "children": [{"name": "Handle", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.2, 1],
                 "sizeDelta": [0, 0]},
                {"type": "Image", "color": "#ffffffc0"}]}]})"));
        // The bar is placed under the canvas, not under the view, so the view's mask does not
        // apply to it.
        platform::GameObject& built = world.scene.Instantiate(asset, &world.canvas->transform());
        bar = built.GetComponent<Scrollbar>();
        handleRect = bar->handleRect();
        scroll->SetHorizontalScrollbar(bar);
    }

    float ContentX() const { return content->anchoredPosition().x; }

    ui_test::UiWorld world{1920, 1080};
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    Scrollbar* bar = nullptr;
    RectTransform* handleRect = nullptr;
};

// One point of the line contentX = (0.5 - value) * (content width - view width). With 3000 in 1000
// the hidden width is 2000, so a value of 0.8 gives -0.3 * 2000 = -600.
struct Mapping {
    float value;
    float contentX;  // anchored x of a 3000-wide content centred in a 1000-wide view
};

const Mapping kMappings[] = {
    {0.0f, 1000.0f}, {0.25f, 500.0f}, {0.5f, 0.0f}, {0.8f, -600.0f}, {1.0f, -1000.0f}};

TEST_F(ScrollRectTest, ScrollBarValueMapsToTheContentPositionBothWays) {
    Build(3000.0f);
    for (const Mapping& m : kMappings) {
        SCOPED_TRACE(m.value);
        // Value to position: setting the bar moves the content.
        bar->SetValue(m.value);
        EXPECT_NEAR(ContentX(), m.contentX, 0.01f);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), m.value, 1e-4f);
        // Position to value: moving the content moves the bar.
        bar->SetValue(m.value > 0.5f ? 0.0f : 1.0f);
        // The bar has just been sent to an end away from the expected value, so a match after the
        // step can only come from the content's position being carried back to the bar.
        content->SetAnchoredPosition({m.contentX, 0.0f});
        world.Step(1);
        EXPECT_NEAR(bar->value(), m.value, 1e-4f);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), m.value, 1e-4f);
    }
    // The handle shows the visible share of the content at the bar's value.
    EXPECT_NEAR(bar->size(), 1000.0f / 3000.0f, 1e-4f);
    // At value 1 the handle's right edge must meet the bar's right edge, so the handle's travel
    // has to leave out its own width.
    bar->SetValue(1.0f);
    EXPECT_NEAR(handleRect->canvasRect().max.x,
                bar->gameObject().GetComponent<RectTransform>()->canvasRect().max.x, 0.01f);
    // The scroll view's own setter moves the content and the bar alike; values are clamped on
    // the bar.
    scroll->SetHorizontalNormalizedPosition(0.25f);
    EXPECT_NEAR(ContentX(), 500.0f, 0.01f);
    EXPECT_NEAR(bar->value(), 0.25f, 1e-4f);
    bar->SetValue(3.0f);
    EXPECT_EQ(bar->value(), 1.0f);
}

TEST_F(ScrollRectTest, DraggedContentGlidesOnAfterReleaseThenStopsInsideTheRow) {
    Build(3000.0f);
    scroll->SetHorizontalNormalizedPosition(0.0f);
    const glm::vec2 start = world.Pixels(world.canvas->size() * 0.5f);
    const int32_t frame = world.input.frame();
    // The finger goes down in the current frame and up four frames later, so the five steps below
    // take in the whole swipe, release included.
    world.input.Swipe(frame, frame + 4, 0, start, start - glm::vec2(400, 0));
    world.Step(5);
    // The row followed the finger 400 units and, in the frame the finger let go, glided on.
    const float released = ContentX();
    // The content starts at 1000. Following the finger alone would leave it at 600, so a position
    // between 500 and 600 means the glide has added less than 100 units.
    EXPECT_LT(released, 1000.0f - 400.0f);
    EXPECT_GT(released, 1000.0f - 500.0f);
    EXPECT_LT(scroll->velocity().x, -1000.0f);

    world.Step(5);
    const float gliding = ContentX();
    EXPECT_LT(gliding, released - 100.0f);
    const float speedAfterGlide = scroll->velocity().x;
    EXPECT_LT(speedAfterGlide, 0.0f);
    EXPECT_GT(speedAfterGlide, -5000.0f);

    // Long enough for the glide to die out. The speed must then be exactly zero, and the content
    // must neither pass the right end at -1000 nor turn back from where it was gliding.
    world.Step(300);
    EXPECT_EQ(scroll->velocity().x, 0.0f);
    EXPECT_GE(ContentX(), -1000.0f - 0.5f);
    EXPECT_LE(ContentX(), gliding);
    EXPECT_NEAR(bar->value(), scroll->horizontalNormalizedPosition(), 1e-4f);
}

TEST_F(ScrollRectTest, PulledPastAnEndItGivesLessThanTheFingerAndSpringsBack) {
    Build(3000.0f);
    scroll->SetHorizontalNormalizedPosition(0.0f);
    const glm::vec2 start = world.Pixels(world.canvas->size() * 0.5f);
    const int32_t frame = world.input.frame();
    // The view already stands at its left end, so a pull to the right can only stretch past it.
    // The finger stays down during both steps, which keeps the spring from hiding how far the
    // content gave.
    world.input.TouchDown(frame, 0, start);
    world.input.TouchMove(frame + 1, 0, start + glm::vec2(300, 0));
    world.Step(2);
    const float pulled = ContentX() - 1000.0f;
    // The content must give a little, yet less than the 300 units the finger moved.
    EXPECT_GT(pulled, 20.0f);
    EXPECT_LT(pulled, 300.0f);
    world.input.TouchUp(world.input.frame(), 0, start + glm::vec2(300, 0));
    world.Step(100);
    EXPECT_NEAR(ContentX(), 1000.0f, 0.5f);
    EXPECT_NEAR(bar->value(), 0.0f, 1e-3f);
}

TEST_F(ScrollRectTest, ContentNarrowerThanTheViewStaysCentredOnItsPivot) {
    // At 600 in a 1000-wide view there is nothing to scroll. The mapping's hidden width would be
    // -400 here, so the position is expected to read 0 and setting it must not shift the content.
    Build(600.0f);
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
    scroll->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_NEAR(ContentX(), 0.0f, 0.01f);
    const glm::vec2 start = world.Pixels(world.canvas->size() * 0.5f);
    world.input.Swipe(world.input.frame(), world.input.frame() + 3, 0, start,
                      start + glm::vec2(200, 0));
    world.Step(100);
    EXPECT_NEAR(ContentX(), 0.0f, 0.5f);
}

TEST_F(ScrollRectTest, ATileButtonDraggedWithTheRowIsNotClicked) {
    Build(3000.0f);
    platform::Image& tile = world.Panel("Tile", {0, 0}, {400, 250}, content);
    auto& button = tile.gameObject().AddComponent<platform::Button>();
    std::vector<std::string> log;
    button.onPress.AddListener([&] { log.push_back("press"); });
    button.onRelease.AddListener([&] { log.push_back("release"); });
    button.onClick.AddListener([&] { log.push_back("click"); });
    const glm::vec2 start = world.CenterOf(*tile.rectTransform());
    // The finger lifts only in the fifth frame after the press. The release logged after three
    // steps therefore comes from the drag taking the touch away from the button, not from the
    // finger going up.
    world.input.Swipe(world.input.frame(), world.input.frame() + 5, 0, start,
                      start - glm::vec2(250, 0));
    world.Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"press", "release"}));
    EXPECT_TRUE(scroll->dragging());
    // These steps run past the lift, which must not add a click or a second release to the log.
    world.Step(4);
    EXPECT_EQ(log, (std::vector<std::string>{"press", "release"}));
    EXPECT_LT(ContentX(), -200.0f);
    // A tap without moving is a click.
    log.clear();
    // Any glide left from the swipe is ended before the tile's centre is measured; otherwise the
    // tile could move on between the measurement and the tap.
    scroll->StopMovement();
    world.Step(1);
    const glm::vec2 now = world.CenterOf(*tile.rectTransform());
    world.input.TouchDown(world.input.frame(), 0, now);
    world.input.TouchUp(world.input.frame() + 1, 0, now);
    world.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(ScrollRectTest, TheMaskClipsContentAndTouchesOutsideTheView) {
    Build(3000.0f);
    platform::Image& tile = world.Panel("Tile", {-700, 0}, {400, 250}, content);  // half out
    auto& button = tile.gameObject().AddComponent<platform::Button>();
    int32_t clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    platform::UiDrawList list;
    platform::BuildUiDrawList(world.scene, 1920, 1080, list);
    // View: x 460..1460 pixels. The tile spans 60..460 before clipping: nothing shows.
    for (const auto& v : list.vertices) {
        EXPECT_GE(v.position.x, 460.0f - 0.01f);
    }
    tile.rectTransform()->SetAnchoredPosition({-400, 0});  // 360..760: half inside
    platform::BuildUiDrawList(world.scene, 1920, 1080, list);
    float leftmost = 1920.0f;
    for (const auto& v : list.vertices) {
        leftmost = std::min(leftmost, v.position.x);
    }
    EXPECT_NEAR(leftmost, 460.0f, 0.01f);
    // Tapping the part outside the view does nothing; inside it clicks.
    const float y = world.canvas->size().y * 0.5f;
    // Both points lie on the tile, which spans 360 to 760, but only 560 is also inside the view,
    // which begins at 460. One click is therefore expected from two taps.
    for (const float x : {400.0f, 560.0f}) {
        world.input.TouchDown(world.input.frame(), 0, {x, y});
        world.input.TouchUp(world.input.frame() + 1, 0, {x, y});
        world.Step(2);
    }
    EXPECT_EQ(clicks, 1);
}

}  // namespace
