#pragma once

#include "app/command_line.h"

namespace app {

// roadwise --ui-gallery [--lang en|pl] [--screenshot FILE [--frames N]]: a screen with every
// kind of widget, long texts in the chosen language, a scroll view and the icons. With
// --screenshot it writes the last of N frames (default 10) as a PNG and exits; otherwise it
// stays open until the window is closed, Escape is pressed or the back button is tapped.
// Returns the process exit code (3 without a usable OpenGL context).
int RunUiGallery(const CommandLine& options);

}  // namespace app
