#pragma once

#include <platform_backend_gate.h>

#include <cstdint>
#include <string>

#include "platform/backends/sdl_types.h"

namespace platform {

// What SDL cannot be trusted to say on X11. SDL reports the size it asked the window manager
// for: on a display without one (a kiosk, a virtual display) desktop full screen is never
// granted, yet SDL reports the display's size, and a game that believed it would draw a
// cropped picture and miss every click. These ask the X server itself. Each is false (and
// does nothing) when the window is not an X11 one.

// The window's size in the X server's own pixels.
bool QueryX11WindowSize(SDL_Window* window, int32_t& width, int32_t& height);
// Whether a window manager that follows the desktop conventions runs on the window's display.
bool X11WindowManagerRuns(SDL_Window* window);
// Places the window over the rectangle itself, as a window manager would for full screen.
bool PlaceX11Window(SDL_Window* window, int32_t x, int32_t y, int32_t width, int32_t height);

// While it lives, X protocol errors are collected instead of ending the process, as Xlib's
// own handler does: a GL driver that cannot be loaded fails its context through one. Only the
// first error is kept. Not reentrant; one lives at a time.
class X11ErrorTrap {
public:
    X11ErrorTrap();
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits until the X server has answered every request on the window's display, then gives
    // the first error seen (empty when none) and forgets it.
    std::string Take(SDL_Window* window);
};

}  // namespace platform
