#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_rect.h"

namespace platform {

// Appends quads to a draw list, converting canvas units (y up, origin bottom-left) to pixels
// (y down, origin top-left), clipping them to the current clip rectangle on the CPU, and
// merging runs that share a texture into one command.
class UiMeshWriter {
public:
    UiMeshWriter(UiDrawList& list, float scaleFactor, float screenHeight);

    float scaleFactor() const { return scaleFactor_; }
    // Canvas units to pixels, y down.
    glm::vec2 ToPixels(glm::vec2 canvasPoint) const {
        return glm::vec2(canvasPoint.x * scaleFactor_,
                         screenHeight_ - canvasPoint.y * scaleFactor_);
    }

    // In canvas units; an empty clip rectangle clips nothing.
    void SetClip(const UiRect& canvasClip, bool enabled);

    // uv: u0, v0 for the top-left corner and u1, v1 for the bottom-right.
    void AddQuad(uint32_t textureId, const UiRect& canvasRect, const glm::vec4& uv,
                 const glm::vec4& color);
    // topLeft and bottomRight in pixels, y down.
    void AddPixelQuad(uint32_t textureId, glm::vec2 topLeft, glm::vec2 bottomRight, glm::vec4 uv,
                      const glm::vec4& color);

private:
    UiDrawList& list_;
    float scaleFactor_;
    float screenHeight_;
    bool clipEnabled_ = false;
    glm::vec2 clipMin_{0.0f};  // pixels, y down
    glm::vec2 clipMax_{0.0f};
};

}  // namespace platform
