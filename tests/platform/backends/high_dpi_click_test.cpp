/*
 * Follows a mouse click from SDL's window points to a pressed button at several pixel ratios. Two
 * buttons are laid out on a canvas of the drawable size, and the middle of each is turned back
 * into window points and sent through SdlInput. The touch that comes out is then replayed into the
 * UI world's own input, whose frames run the click. An error in scaling or in flipping y on either
 * side makes the touch miss.
 */
#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/sdl_input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_world.h"

namespace {

// The mouse reports window points; the canvas lays out in drawable pixels, which a high-DPI
// window has more of. A click at the point where a button shows must press that button, at
// every pixel ratio.
TEST(HighDpiClick, AMouseClickInWindowPointsHitsTheButtonDrawnThere) {
    // The ratios are 1, 2, 1.5 and 2, the last on a 4:3 window.
    const struct {
        int32_t windowWidth, windowHeight, drawableWidth, drawableHeight;
    } windows[] = {{1280, 720, 1280, 720},
                   {1280, 720, 2560, 1440},
                   {1024, 768, 1536, 1152},
                   {800, 600, 1600, 1200}};
    for (const auto& window : windows) {
        SCOPED_TRACE(testing::Message()
                     << window.windowWidth << "x" << window.windowHeight << " drawn at "
                     << window.drawableWidth << "x" << window.drawableHeight);
        ui_test::UiWorld world(window.drawableWidth, window.drawableHeight);
        std::vector<std::string> clicks;
        for (const auto& [name, x] : {std::pair{"Left", -600.0f}, std::pair{"Right", 600.0f}}) {
            auto& button = world.Panel(name, {x, -300}, {300, 100})
                               .gameObject()
                               .AddComponent<platform::Button>();
            // The listener keeps its own copy of the name, as it runs long after this loop's
            // variables are gone.
            button.onClick.AddListener(
                [&clicks, name = std::string(name)] { clicks.push_back(name); });
        }
        std::vector<platform::Canvas::ShownButton> shown;
        world.canvas->ListShownButtons(shown);
        ASSERT_EQ(shown.size(), 2u);

        // One factor serves both axes, since each window has the same ratio across and down: 1280
        // / 2560 = 0.5.
        const float toPoints =
            static_cast<float>(window.windowWidth) / static_cast<float>(window.drawableWidth);
        for (const platform::Canvas::ShownButton& entry : shown) {
            // Where a person sees the middle of the button, in window points from the top.
            const glm::vec2 middle = entry.pixels.center();
            platform::SdlInput mouse;
            platform::InputState state;
            mouse.SetWindowSize(window.windowWidth, window.windowHeight, window.drawableWidth,
                                window.drawableHeight, state);
            SDL_Event event{};
            event.type = SDL_MOUSEBUTTONDOWN;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = static_cast<Sint32>(middle.x * toPoints);
            // Canvas pixels count up from the bottom and SDL's points down from the top. In a 1440
            // pixel high drawable at ratio 2, a middle at y 1240 becomes (1440 - 1240) * 0.5 =
            // 100.
            event.button.y = static_cast<Sint32>(
                (static_cast<float>(window.drawableHeight) - middle.y) * toPoints);
            mouse.HandleEvent(event, state);
            ASSERT_EQ(state.touchCount(), 1);
            // Read before the release is handled, so this is where the press landed.
            const glm::vec2 touch = state.GetTouch(0).position;
            event.type = SDL_MOUSEBUTTONUP;
            mouse.HandleEvent(event, state);

            const int32_t frame = world.input.frame();
            // Press and release go into two successive frames, and Step(2) runs both.
            world.input.TouchDown(frame, 0, touch);
            world.input.TouchUp(frame + 1, 0, touch);
            world.Step(2);
        }
        // Comparing the whole list also catches a double click or a press of the wrong button.
        EXPECT_EQ(clicks, (std::vector<std::string>{"Left", "Right"}));
    }
}

}  // namespace
