// Built only by the layering test: compiled as part of a game module it must not compile,
// compiled as part of app/ it must.
#include "platform/backends/sdl_window.h"

int LayeringProbe() { return platform::WindowSettings{}.width; }
