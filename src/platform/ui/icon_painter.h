#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/ui_draw_list.h"

namespace platform {

class JsonReader;

// Paints an icon from its recipe: shapes in design units (x right, y down, origin at the
// icon's top-left corner), each filled and/or stroked, painted in order over a transparent
// background with anti-aliased edges. A recipe reads:
//
//   {"size": [128, 128],             design units; optional, default designSize square
//    "border": [l, b, r, t],         optional, for sliced drawing
//    "clip": {"rect": [x, y, w, h], "radius": r},   optional, applies to every shape
//    "shapes": [
//      {"rect": [x, y, w, h], "radius": r, "fill": "#rrggbb[aa]", "stroke": "#..", "strokeWidth":
//      w},
//      {"circle": [cx, cy, r], ...},
//      {"polygon": [[x, y], ...], ...},
//      {"star": [cx, cy, outer, inner], "points": 5, "rotation": degrees, ...},
//      {"line": [[x, y], [x, y], ...], "width": w, "stroke": "#..", "caps": "round"|"butt"},
//      {"arc": [cx, cy, r], "from": degrees, "to": degrees, "width": w, "stroke": "#.."}]}
//
// Angles are degrees clockwise from +x (y is down), so 270 is straight up. An icon has at most
// kMostShapes shapes, and its polygons, stars (two corners a point) and lines have at most
// content_limits::kLanePoints corners in all.
class IconPainter {
public:
    struct Shape;
    static constexpr size_t kMostShapes = 256;

    // Reads and checks a recipe; throws ContentError at the offending value.
    explicit IconPainter(const JsonReader& recipe, float designSize);
    ~IconPainter();
    IconPainter(IconPainter&&) noexcept;

    glm::vec2 designSize() const { return size_; }
    const glm::vec4& border() const { return border_; }
    // Paints at pixelsPerUnit into the texture with the icon's top-left corner at texel `at`.
    void Paint(float pixelsPerUnit, UiTexture& texture, glm::ivec2 at) const;
    // Paint without marking the texture changed: it reads and writes only the icon's own
    // texels, so icons in disjoint places may be painted on several threads at once. The
    // caller bumps texture.version once they are all done.
    void PaintTexels(float pixelsPerUnit, UiTexture& texture, glm::ivec2 at) const;

private:
    static void BleedEdges(UiTexture& texture, glm::ivec2 at, glm::ivec2 size);

    glm::vec2 size_{0.0f};
    glm::vec4 border_{0.0f};
    bool clipped_ = false;
    glm::vec4 clipRect_{0.0f};
    float clipRadius_ = 0.0f;
    std::vector<Shape> shapes_;
};

}  // namespace platform
