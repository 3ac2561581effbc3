/*
 * Turns rectangles into four vertices and six indices each at the end of a shared draw list.
 * SetClip stores pixel bounds that apply to the quads added after it. AddQuad converts canvas
 * corners and passes them to AddPixelQuad, which drops quads that would not show, straightens
 * mirrored ones, trims to the clip and appends the rest in call order.
 */
#include "platform/ui/ui_mesh_writer.h"

#include <algorithm>

namespace platform {

UiMeshWriter::UiMeshWriter(UiDrawList& list, float scaleFactor, float screenHeight)
    : list_(list), scaleFactor_(scaleFactor), screenHeight_(screenHeight) {}

void UiMeshWriter::SetClip(const UiRect& canvasClip, bool enabled) {
    // Switching the clip off leaves the old bounds in place; they are not read until a later call
    // enables clipping and replaces them.
    clipEnabled_ = enabled;
    if (enabled) {
        const glm::vec2 a = ToPixels(canvasClip.min);
        const glm::vec2 b = ToPixels(canvasClip.max);
        // Flipping y swaps which corner is smaller, so min and max are sorted again. With scale 2
        // and screen height 600, canvas y 20 and 100 become 560 and 400, stored as 400 to 560.
        clipMin_ = glm::min(a, b);
        clipMax_ = glm::max(a, b);
    }
}

void UiMeshWriter::AddQuad(uint32_t textureId, const UiRect& canvasRect, const glm::vec4& uv,
                           const glm::vec4& color) {
    // The rectangle's max corner is its top in canvas units, so it becomes the top pixel row.
    const glm::vec2 topLeft = ToPixels(glm::vec2(canvasRect.min.x, canvasRect.max.y));
    const glm::vec2 bottomRight = ToPixels(glm::vec2(canvasRect.max.x, canvasRect.min.y));
    AddPixelQuad(textureId, topLeft, bottomRight, uv, color);
}

void UiMeshWriter::AddPixelQuad(uint32_t textureId, glm::vec2 topLeft, glm::vec2 bottomRight,
                                glm::vec4 uv, const glm::vec4& color) {
    if (color.a <= 0.0f) {
        return;
    }
    // A mirrored rectangle (negative scale) flips its texture with it.
    if (bottomRight.x < topLeft.x) {
        std::swap(topLeft.x, bottomRight.x);
        std::swap(uv.x, uv.z);
    }
    if (bottomRight.y < topLeft.y) {
        std::swap(topLeft.y, bottomRight.y);
        std::swap(uv.y, uv.w);
    }
    if (clipEnabled_) {
        const glm::vec2 size = bottomRight - topLeft;
        // Checked before size is used as a divisor below; the mirror swaps above have already made
        // a flipped size positive.
        if (size.x <= 0.0f || size.y <= 0.0f) {
            return;
        }
        const glm::vec2 newTopLeft = glm::max(topLeft, clipMin_);
        const glm::vec2 newBottomRight = glm::min(bottomRight, clipMax_);
        if (newBottomRight.x <= newTopLeft.x || newBottomRight.y <= newTopLeft.y) {
            return;
        }
        const glm::vec2 uvSize(uv.z - uv.x, uv.w - uv.y);
        // The texture is trimmed by the same share as the quad, so it is cut and not squeezed. A
        // quad from x 0 to 200 with u 0 to 1, clipped to 50 to 150, gets shares 0.25 and 0.75, and
        // u becomes 0.25 to 0.75.
        const glm::vec2 startShare = (newTopLeft - topLeft) / size;
        const glm::vec2 endShare = (newBottomRight - topLeft) / size;
        uv = glm::vec4(uv.x + uvSize.x * startShare.x, uv.y + uvSize.y * startShare.y,
                       uv.x + uvSize.x * endShare.x, uv.y + uvSize.y * endShare.y);
        topLeft = newTopLeft;
        bottomRight = newBottomRight;
    } else if (bottomRight.x <= topLeft.x || bottomRight.y <= topLeft.y) {
        return;
    }
    // Taken before the vertices are added, so the two triangles below (0, 1, 2 and 0, 2, 3) count
    // from this quad's top-left corner.
    const uint32_t base = static_cast<uint32_t>(list_.vertices.size());
    list_.vertices.push_back(UiVertex{topLeft, glm::vec2(uv.x, uv.y), color});
    list_.vertices.push_back(
        UiVertex{glm::vec2(bottomRight.x, topLeft.y), glm::vec2(uv.z, uv.y), color});
    list_.vertices.push_back(UiVertex{bottomRight, glm::vec2(uv.z, uv.w), color});
    list_.vertices.push_back(
        UiVertex{glm::vec2(topLeft.x, bottomRight.y), glm::vec2(uv.x, uv.w), color});
    const uint32_t firstIndex = static_cast<uint32_t>(list_.indices.size());
    list_.indices.push_back(base);
    list_.indices.push_back(base + 1);
    list_.indices.push_back(base + 2);
    list_.indices.push_back(base);
    list_.indices.push_back(base + 2);
    list_.indices.push_back(base + 3);
    // The six new indices directly follow the last command's range, so with the same texture that
    // command just grows. One with a scissor is not extended, or this quad would fall under its
    // scissor too.
    if (!list_.commands.empty() && list_.commands.back().textureId == textureId &&
        !list_.commands.back().hasScissor) {
        list_.commands.back().indexCount += 6;
    } else {
        UiDrawCommand command;
        command.textureId = textureId;
        command.firstIndex = firstIndex;
        command.indexCount = 6;
        list_.commands.push_back(command);
    }
}

}  // namespace platform
