#pragma once

namespace platform {

// Registers the UI's component types under the names templates use: Canvas, RectTransform,
// RectMask, Image, Text, Button, ScrollRect and Scrollbar.
void RegisterUiComponents();

}  // namespace platform
