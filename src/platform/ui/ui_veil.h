#pragma once

#include <array>
#include <cstdint>

#include <glm/vec4.hpp>

#include "platform/ui/ui_draw_list.h"

namespace platform {

// A screen behind a menu is usually dimmed by a full-screen rectangle with darker bands laid
// over it, every layer blended over the whole width. A software rasteriser pays for each layer
// per pixel, so the stack is drawn instead as horizontal strips that do not overlap, each with
// the one colour the layers over it blend to: every pixel is blended once, and with a plain
// colour rather than a texel.
struct UiVeilStrip {
    float top = 0.0f;  // pixels, y down
    float bottom = 0.0f;
    glm::vec4 color{0.0f};  // straight alpha, as the layers' vertices
};

struct UiVeil {
    static constexpr size_t kMaxLayers = 16;
    std::array<UiVeilStrip, 2 * kMaxLayers> strips{};
    size_t stripCount = 0;
    // The leading indices of the list's first command that the strips stand in for.
    uint32_t replacedIndices = 0;
};

// Reads the run of full-width, one-colour rectangles that begins the list's first command (an
// unscissored one) and composes them into strips. A rectangle counts when its two triangles
// cover exactly an axis-aligned box as wide as the screen, its four corners share one colour,
// and it samples one texel, whose colour (from the list's CPU-side texture) tints it. Fewer
// than two such rectangles are left alone.
void FlattenUiVeil(const UiDrawList& list, UiVeil& veil);

}  // namespace platform
