#include "platform/ui/ui_opaque_quads.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace platform {

namespace {

// The texels from `first` to `last` that a linear filter with clamped edges reads for
// coordinates between `from` and `to`.
void Reach(float from, float to, int32_t size, int32_t& first, int32_t& last) {
    const auto texel = [size](float coordinate) {
        return static_cast<int32_t>(std::floor(coordinate * static_cast<float>(size) - 0.5f));
    };
    first = std::clamp(texel(from), 0, size - 1);
    last = std::clamp(texel(to) + 1, 0, size - 1);
}

bool QuadOpaque(const UiDrawList& list, const UiTexture* texture, uint32_t firstIndex) {
    glm::vec2 low(0.0f), high(0.0f);
    for (uint32_t i = firstIndex; i < firstIndex + 6; ++i) {
        const uint32_t index = list.indices[i];
        if (index >= list.vertices.size() || list.vertices[index].color.a < 1.0f) {
            return false;
        }
        const glm::vec2 uv = list.vertices[index].uv;
        low = i == firstIndex ? uv : glm::min(low, uv);
        high = i == firstIndex ? uv : glm::max(high, uv);
    }
    if (texture == nullptr) {
        return true;  // the plain white texel
    }
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    Reach(low.x, high.x, texture->width, x0, x1);
    Reach(low.y, high.y, texture->height, y0, y1);
    for (int32_t y = y0; y <= y1; ++y) {
        const uint8_t* row = texture->pixels.data() +
                             static_cast<size_t>(y) * static_cast<size_t>(texture->width) * 4;
        for (int32_t x = x0; x <= x1; ++x) {
            if (row[static_cast<size_t>(x) * 4 + 3] != 255) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

void FindOpaqueUiQuads(const UiDrawList& list, std::vector<uint32_t>& indices) {
    indices.clear();
    for (const UiDrawCommand& command : list.commands) {
        // What a scissor cuts away from a quad shows what lies under it.
        if (command.hasScissor || command.firstIndex + command.indexCount > list.indices.size()) {
            continue;
        }
        const UiTexture* texture = nullptr;
        if (command.textureId != 0) {
            texture = list.FindTexture(command.textureId);
            // A texture the renderer cannot find is drawn as the white texel, but that is no
            // reason to trust it.
            if (texture == nullptr || texture->width <= 0 || texture->height <= 0 ||
                texture->pixels.size() < static_cast<size_t>(texture->width) *
                                             static_cast<size_t>(texture->height) * 4) {
                continue;
            }
        }
        for (uint32_t quad = 0; quad + 6 <= command.indexCount; quad += 6) {
            const uint32_t first = command.firstIndex + quad;
            if (QuadOpaque(list, texture, first)) {
                indices.insert(indices.end(), list.indices.begin() + first,
                               list.indices.begin() + first + 6);
            }
        }
    }
}

}  // namespace platform
