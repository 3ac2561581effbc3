#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_draw_list.h"
#include "ui_world.h"

using platform::Button;
using platform::Canvas;
using platform::Image;

namespace {

// What the canvas lists as shown is where the draw list puts the button, and a touch at the
// middle of it clicks that button, at every screen shape: a tool that clicks from outside
// the game (a window test) can trust it.
TEST(ShownButtons, AreWhereTheyAreDrawn_AndATouchAtTheirMiddleClicksThem) {
    const struct {
        int32_t width, height;
    } screens[] = {{1280, 720}, {1024, 768}, {2560, 1440}, {800, 1280}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
        ui_test::UiWorld world(screen.width, screen.height);
        std::vector<std::string> clicks;
        auto button = [&](Image& image) -> Button& {
            Button& b = image.gameObject().AddComponent<Button>();
            const std::string name = image.gameObject().name();
            b.onClick.AddListener([&clicks, name] { clicks.push_back(name); });
            return b;
        };
        Image& play = world.Panel("Play", {0, 0}, {400, 150});
        button(play);
        platform::RectTransform& cornerRect =
            world.Rect("Corner", {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 80});
        button(cornerRect.gameObject().AddComponent<Image>());
        button(world.Panel("Covered", {0, 300}, {200, 80}));
        world.Panel("Cover", {0, 300}, {240, 100});  // drawn after, so on top
        Image& hidden = world.Panel("Hidden", {-500, 0}, {200, 80});
        button(hidden);
        hidden.gameObject().SetActive(false);
        button(world.Panel("Off", {500, 0}, {200, 80})).SetInteractable(false);

        platform::UiDrawList list;
        platform::BuildUiDrawList(world.scene, screen.width, screen.height, list);
        std::vector<Canvas::ShownButton> shown;
        world.canvas->ListShownButtons(shown);
        ASSERT_EQ(shown.size(), 2u);
        // One untextured quad per image, in drawing order: Play's first, Corner's second.
        for (size_t i = 0; i < shown.size(); ++i) {
            const platform::UiRect& pixels = shown[i].pixels;
            const glm::vec2 drawnTopLeft = list.vertices[i * 4].position;
            const glm::vec2 drawnBottomRight = list.vertices[i * 4 + 2].position;
            const std::string name = shown[i].button->gameObject().name();
            EXPECT_NEAR(pixels.min.x, drawnTopLeft.x, 0.01f) << name;
            EXPECT_NEAR(static_cast<float>(screen.height) - pixels.max.y, drawnTopLeft.y, 0.01f)
                << name;
            EXPECT_NEAR(pixels.max.x, drawnBottomRight.x, 0.01f) << name;
            EXPECT_NEAR(static_cast<float>(screen.height) - pixels.min.y, drawnBottomRight.y, 0.01f)
                << name;
            EXPECT_GE(pixels.min.x, 0.0f) << name;
            EXPECT_LE(pixels.max.x, static_cast<float>(screen.width)) << name;

            const int32_t frame = world.input.frame();
            world.input.TouchDown(frame, 0, pixels.center());
            world.input.TouchUp(frame + 1, 0, pixels.center());
            world.Step(2);
        }
        EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Corner"}));
    }
}

}  // namespace
