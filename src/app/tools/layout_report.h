#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"

namespace platform {
class Scene;
}

namespace app {

// The window's size in points (what the mouse reports) and in drawable pixels (what is drawn).
struct WindowSizes {
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    int32_t drawableWidth = 0;
    int32_t drawableHeight = 0;
};

// With --print-layout the game window says what it shows, for tools that click on it from
// outside: `screen: NAME` as soon as another screen is on show, and once the buttons have held
// still for a few frames (screens slide in) after the screen or they changed, `layout: NAME WxH
// COUNT` with the window's size in points, followed by COUNT lines `button: NAME LEFT TOP WIDTH
// HEIGHT`, the buttons a click would reach, in window points from the top-left corner.
class LayoutReport {
public:
    static constexpr int32_t kSteadyFrames = 10;

    explicit LayoutReport(std::FILE* out) : out_(out) {}
    void AfterFrame(platform::Scene& scene, const WindowSizes& sizes);

private:
    struct Entry {
        std::string name;
        int32_t left, top, width, height;
        bool operator==(const Entry&) const = default;
    };
    struct Snapshot {
        std::string screen;
        int32_t windowWidth = 0;
        int32_t windowHeight = 0;
        std::vector<Entry> buttons;
        bool operator==(const Snapshot&) const = default;
    };
    void Take(platform::Scene& scene, const WindowSizes& sizes, Snapshot& into);
    void Print(const Snapshot& snapshot);

    std::FILE* out_;
    std::vector<platform::Canvas::ShownButton> shown_;
    std::string shownScreen_;
    bool screenPrinted_ = false;
    Snapshot current_;
    Snapshot candidate_;
    Snapshot printed_;
    bool anyPrinted_ = false;
    int32_t steadyFor_ = 0;
};

}  // namespace app
