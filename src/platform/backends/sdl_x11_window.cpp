/*
 * Asks the X server directly about an SDL window, moves that window, and collects X protocol
 * errors while a trap object lives. The window functions first turn the SDL window into an X
 * display and window id through one helper, and answer false when it cannot. The trap installs an
 * error handler for the whole process, which writes to a string shared within these functions, so
 * two traps at once would overwrite each other's state. Where SDL has no X11 support, the
 * functions remain and answer false or an empty string.
 */
#include "platform/backends/sdl_x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace platform {

namespace {

struct X11Handles {
    Display* display = nullptr;
    Window window = 0;
};

bool HandlesOf(SDL_Window* window, X11Handles& out) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (window == nullptr) {
        return false;
    }
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout of the struct the caller was built with, so it
    // has to be filled in before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    out.display = info.info.x11.display;
    out.window = info.info.x11.window;
    return out.display != nullptr && out.window != 0;
#else
    (void)window;
    (void)out;
    return false;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler previousHandler = nullptr;
std::string firstError;

int CollectError(Display* display, XErrorEvent* event) {
    if (firstError.empty()) {
        char text[256] = {};
        XGetErrorText(display, event->error_code, text, sizeof(text));
        firstError = "X error " + std::string(text) + " (request " +
                     std::to_string(event->request_code) + "." + std::to_string(event->minor_code) +
                     ")";
    }
    // Xlib ignores the value; returning at all is what keeps the process alive.
    return 0;
}
#endif

}  // namespace

X11ErrorTrap::X11ErrorTrap() {
#if defined(SDL_VIDEO_DRIVER_X11)
    firstError.clear();
    previousHandler = XSetErrorHandler(CollectError);
#endif
}

X11ErrorTrap::~X11ErrorTrap() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XSetErrorHandler(previousHandler);
    previousHandler = nullptr;
#endif
}

std::string X11ErrorTrap::Take(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    X11Handles x;
    if (HandlesOf(window, x)) {
        // False keeps queued events in place, so that SDL still receives them.
        XSync(x.display, False);
    }
    std::string error;
    error.swap(firstError);
    return error;
#else
    (void)window;
    return {};
#endif
}

bool QueryX11WindowSize(SDL_Window* window, int32_t& width, int32_t& height) {
    X11Handles x;
    if (!HandlesOf(window, x)) {
        return false;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x.display, x.window, &attributes) == 0 || attributes.width <= 0 ||
        attributes.height <= 0) {
        return false;
    }
    width = attributes.width;
    height = attributes.height;
    return true;
#else
    (void)width;
    (void)height;
    return false;
#endif
}

bool X11WindowManagerRuns(SDL_Window* window) {
    X11Handles x;
    if (!HandlesOf(window, x)) {
        return false;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    // True asks for an existing atom without creating one: if no client has ever named it, no
    // window manager can have set the property.
    const Atom check = XInternAtom(x.display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) {
        return false;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x.display, DefaultRootWindow(x.display), check, 0, 1,
                                          False, XA_WINDOW, &type, &format, &count, &after, &data);
    // A missing property also gives Success, with no type and a count of 0, so the status alone
    // proves nothing.
    const bool runs = status == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return runs;
#else
    return false;
#endif
}

bool PlaceX11Window(SDL_Window* window, int32_t left, int32_t top, int32_t width, int32_t height) {
    X11Handles x;
    // Sizes are checked before the unsigned cast below, which would turn -1 into 4294967295.
    if (!HandlesOf(window, x) || width <= 0 || height <= 0) {
        return false;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    XMoveResizeWindow(x.display, x.window, left, top, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XRaiseWindow(x.display, x.window);
    // Xlib buffers requests; this sends both and waits until the server has processed them, so a
    // size query that follows sees their effect.
    XSync(x.display, False);
    return true;
#else
    (void)left;
    (void)top;
    return false;
#endif
}

}  // namespace platform
