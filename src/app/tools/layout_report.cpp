/*
 * Watches the screen and its buttons frame by frame and prints a layout once it has stopped
 * moving. AfterFrame runs once a frame: it announces a changed screen at once, has Take measure
 * the buttons, and counts how long the same result has held. Three snapshots carry the state: the
 * one just taken, the one waiting to prove steady and the one last printed.
 */
#include "app/tools/layout_report.h"

#include <cmath>
#include <utility>

#include "game_flow/menu_manager.h"
#include "game_flow/menu_type.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

namespace app {

namespace {

// Gives "none" without a manager, with an empty queue, or for a menu outside the name table; a
// negative value becomes a huge index and ends there too.
std::string ScreenOnShow() {
    const game::MenuManager* menus = game::MenuManager::Instance.Get();
    if (menus == nullptr || menus->menuQueue.empty()) {
        return "none";
    }
    const auto index = static_cast<size_t>(menus->LastInQueue());
    return index < game::kMenuTypeNames.size() ? std::string(game::kMenuTypeNames[index])
                                               : std::string("none");
}

}  // namespace

void LayoutReport::Take(platform::Scene& scene, const WindowSizes& sizes, Snapshot& into) {
    into.screen = ScreenOnShow();
    into.windowWidth = sizes.windowWidth;
    into.windowHeight = sizes.windowHeight;
    into.buttons.clear();
    // A window 1280 points wide drawn 2560 pixels wide gives 0.5. A drawable size of zero uses 1
    // and avoids the division.
    const float toPointsX = sizes.drawableWidth > 0 ? static_cast<float>(sizes.windowWidth) /
                                                          static_cast<float>(sizes.drawableWidth)
                                                    : 1.0f;
    const float toPointsY = sizes.drawableHeight > 0 ? static_cast<float>(sizes.windowHeight) /
                                                           static_cast<float>(sizes.drawableHeight)
                                                     : 1.0f;
    shown_.clear();
    for (platform::Canvas* canvas : platform::Canvas::EnabledCanvases()) {
        if (&canvas->scene() == &scene) {
            canvas->ListShownButtons(shown_);
        }
    }
    for (const platform::Canvas::ShownButton& entry : shown_) {
        // Drawable pixels run up from the bottom; window points run down from the top.
        const float left = entry.pixels.min.x * toPointsX;
        // With a drawable 1440 high, a scale of 0.5 and a button whose upper edge is at 1400, the
        // top is (1440 - 1400) * 0.5 = 20.
        const float top =
            (static_cast<float>(sizes.drawableHeight) - entry.pixels.max.y) * toPointsY;
        into.buttons.push_back(
            Entry{entry.button->gameObject().name(), static_cast<int32_t>(std::lround(left)),
                  static_cast<int32_t>(std::lround(top)),
                  static_cast<int32_t>(std::lround(entry.pixels.width() * toPointsX)),
                  static_cast<int32_t>(std::lround(entry.pixels.height() * toPointsY))});
    }
}

void LayoutReport::AfterFrame(platform::Scene& scene, const WindowSizes& sizes) {
    const std::string screen = ScreenOnShow();
    if (!screenPrinted_ || screen != shownScreen_) {
        shownScreen_ = screen;
        screenPrinted_ = true;
        anyPrinted_ = false;  // a screen shown again is reported again
        std::fprintf(out_, "screen: %s\n", screen.c_str());
        std::fflush(out_);
    }
    Take(scene, sizes, current_);
    if (current_ == candidate_) {
        ++steadyFor_;
    } else {
        // The swap makes the new layout the candidate and leaves the old buffers for the next Take
        // to refill. The count restarts at 1 because this frame already shows it.
        std::swap(current_, candidate_);
        steadyFor_ = 1;
    }
    // Equal layouts in ten frames running are enough, and the comparison with printed_ keeps a
    // layout that stays from being printed again.
    if (steadyFor_ >= kSteadyFrames && (!anyPrinted_ || !(candidate_ == printed_))) {
        printed_ = candidate_;
        anyPrinted_ = true;
        Print(printed_);
    }
}

void LayoutReport::Print(const Snapshot& snapshot) {
    std::fprintf(out_, "layout: %s %dx%d %zu\n", snapshot.screen.c_str(), snapshot.windowWidth,
                 snapshot.windowHeight, snapshot.buttons.size());
    for (const Entry& button : snapshot.buttons) {
        std::fprintf(out_, "button: %s %d %d %d %d\n", button.name.c_str(), button.left, button.top,
                     button.width, button.height);
    }
    // Flushed so that a program reading through a pipe gets the whole block now.
    std::fflush(out_);
}

}  // namespace app
