#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/ui_draw_list.h"

namespace platform {

// The quads of the list that cover every pixel they touch with a fully opaque colour: all four
// corners at alpha 1, and every texel the linear filter can reach from inside the quad at
// alpha 255. Whatever lies under such a quad cannot show, so the renderer need not shade it.
// Scissored commands are left out. `indices` receives the quads' six indices each, in the
// list's vertex numbering; it keeps its capacity.
void FindOpaqueUiQuads(const UiDrawList& list, std::vector<uint32_t>& indices);

}  // namespace platform
