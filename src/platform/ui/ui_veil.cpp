/*
 * Turns the stacked full-width quads at the front of a draw list into flat colour strips.
 * FlattenUiVeil takes quads from the first command through ReadLayer, which yields a vertical span
 * and a tint looked up by Texel, and stops at the first quad that does not qualify. The ends of
 * the spans, sorted, become the strip borders, and the layers are blended in draw order between
 * neighbouring borders. The list itself stays unchanged; the veil reports how many indices the
 * strips replace.
 */
#include "platform/ui/ui_veil.h"

#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform {

namespace {

struct Layer {
    float top = 0.0f;
    float bottom = 0.0f;
    glm::vec4 color{0.0f};
};

glm::vec4 Texel(const UiTexture& texture, glm::vec2 uv) {
    // Truncation picks the texel that holds the coordinate, and the clamp keeps the far edge
    // inside: at width 4, a uv.x of 1.0 gives 4 and becomes 3.
    const int32_t x = std::clamp(static_cast<int32_t>(uv.x * static_cast<float>(texture.width)), 0,
                                 texture.width - 1);
    const int32_t y = std::clamp(static_cast<int32_t>(uv.y * static_cast<float>(texture.height)), 0,
                                 texture.height - 1);
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(texture.width) + static_cast<size_t>(x)) * 4;
    return glm::vec4(texture.pixels[at], texture.pixels[at + 1], texture.pixels[at + 2],
                     texture.pixels[at + 3]) /
           255.0f;
}

// The quad of six indices at `first`, if it is a full-width box of one colour and one texel.
bool ReadLayer(const UiDrawList& list, const UiTexture& texture, uint32_t first, Layer& layer) {
    const UiVertex& v0 = list.vertices[list.indices[first]];
    float x0 = v0.position.x, x1 = v0.position.x, y0 = v0.position.y, y1 = v0.position.y;
    for (uint32_t i = first; i < first + 6; ++i) {
        const uint32_t index = list.indices[i];
        if (index >= list.vertices.size()) {
            return false;
        }
        const UiVertex& v = list.vertices[index];
        // With one uv and one colour at all corners nothing varies across the quad, so a single
        // texel lookup gives its whole colour.
        if (v.uv != v0.uv || v.color != v0.color) {
            return false;
        }
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    // The box may reach past the screen's sides but must not fall short of them; a box without
    // height is refused too.
    if (x0 > 0.0f || x1 < static_cast<float>(list.screenWidth) || y1 <= y0) {
        return false;
    }
    // Corners only, and two triangles that together cover the box once.
    float area = 0.0f;
    for (uint32_t t = first; t < first + 6; t += 3) {
        const glm::vec2 a = list.vertices[list.indices[t]].position;
        const glm::vec2 b = list.vertices[list.indices[t + 1]].position;
        const glm::vec2 c = list.vertices[list.indices[t + 2]].position;
        for (const glm::vec2 p : {a, b, c}) {
            if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) {
                return false;
            }
        }
        // Half the cross product is the triangle's area whichever way it winds. A triangle with
        // two equal corners adds 0, so the sum falls short of the box.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    const float box = (x1 - x0) * (y1 - y0);
    // The tolerance grows with the box to absorb float rounding: 1280 by 720 is 921600, which
    // allows a difference of about 92.
    if (std::abs(area - box) > box * 1e-4f) {
        return false;
    }
    const float height = static_cast<float>(list.screenHeight);
    // A box from -50 to 100 becomes 0 to 100. One wholly off the screen shrinks to zero height and
    // covers no strip.
    layer.top = std::clamp(y0, 0.0f, height);
    layer.bottom = std::clamp(y1, 0.0f, height);
    layer.color = v0.color * Texel(texture, v0.uv);
    return true;
}

}  // namespace

void FlattenUiVeil(const UiDrawList& list, UiVeil& veil) {
    // Both counts are cleared first, so an early return means that nothing is replaced.
    veil.stripCount = 0;
    veil.replacedIndices = 0;
    if (list.commands.empty() || list.screenWidth <= 0 || list.screenHeight <= 0) {
        return;
    }
    const UiDrawCommand& command = list.commands.front();
    const UiTexture* texture = list.FindTexture(command.textureId);
    if (command.hasScissor || texture == nullptr || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() <
            static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4 ||
        command.firstIndex + command.indexCount > list.indices.size()) {
        return;
    }

    std::array<Layer, UiVeil::kMaxLayers> layers;
    size_t layerCount = 0;
    uint32_t used = 0;
    // The bounds are tested before ReadLayer touches the slot or the indices. The run must be
    // unbroken, since a quad left out in the middle would lose its place in the draw order.
    while (layerCount < layers.size() && used + 6 <= command.indexCount &&
           ReadLayer(list, *texture, command.firstIndex + used, layers[layerCount])) {
        ++layerCount;
        used += 6;
    }
    if (layerCount < 2) {
        return;
    }

    // Every edge of every layer bounds a strip; between two edges the same layers cover
    // every row.
    std::array<float, 2 * UiVeil::kMaxLayers> edges;
    size_t edgeCount = 0;
    for (size_t i = 0; i < layerCount; ++i) {
        edges[edgeCount++] = layers[i].top;
        edges[edgeCount++] = layers[i].bottom;
    }
    // Sorting puts equal edges side by side, which std::unique needs. Layers 0 to 720 and 100 to
    // 200 give 0, 100, 200, 720: three strips. Sixteen layers give at most 32 edges, so 31 strips,
    // which fit the veil's array.
    std::sort(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(edgeCount));
    edgeCount = static_cast<size_t>(
        std::unique(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(edgeCount)) -
        edges.begin());

    for (size_t e = 0; e + 1 < edgeCount; ++e) {
        const float top = edges[e];
        const float bottom = edges[e + 1];
        // Source-over, layer after layer, kept premultiplied until the end.
        glm::vec3 premultiplied(0.0f);
        float alpha = 0.0f;
        for (size_t i = 0; i < layerCount; ++i) {
            if (layers[i].top <= top && layers[i].bottom >= bottom) {
                const float a = layers[i].color.a;
                // Black at alpha 0.5 under red at 0.5 gives premultiplied red 0.5 and alpha 0.75,
                // stored as red 0.667 at 0.75.
                premultiplied = glm::vec3(layers[i].color) * a + premultiplied * (1.0f - a);
                alpha = a + alpha * (1.0f - a);
            }
        }
        // Nothing visible lies here, and dividing by this alpha would be a division by zero.
        if (alpha <= 0.0f) {
            continue;
        }
        veil.strips[veil.stripCount++] = {top, bottom, glm::vec4(premultiplied / alpha, alpha)};
    }
    // Clear layers count as replaced too, so this can be above zero while stripCount is 0.
    veil.replacedIndices = used;
}

}  // namespace platform
