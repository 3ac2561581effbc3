#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace platform {

// Pixels of the drawable surface, origin at the top-left corner, y pointing down.
struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};  // straight (not premultiplied) alpha, 0..1
};

// Scissor rectangle in the same pixel space as the vertices.
struct UiScissor {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// A run of triangles drawn with one texture. Commands are drawn in order, back to front.
struct UiDrawCommand {
    uint32_t textureId = 0;  // a UiTexture id; 0 means a plain white texel
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool hasScissor = false;
    UiScissor scissor;
};

// A CPU-side RGBA8 image (rows top to bottom). `version` increases whenever the pixels
// change, so a GPU backend can tell when to upload again.
struct UiTexture {
    uint32_t id = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t version = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    // A new version that changed only rows [top, bottom), logged so that a backend holding
    // an older copy can send just those rows; a version bumped without it counts as a change
    // of the whole image.
    void MarkRows(int32_t top, int32_t bottom) {
        ++version;
        rowLog[version % kRowLogSize] = {version, top, bottom};
    }

    // The rows that every version after `since` changed, when all of them are logged.
    bool RowsChangedSince(uint32_t since, int32_t& top, int32_t& bottom) const {
        if (version - since > kRowLogSize) {
            return false;
        }
        top = height;
        bottom = 0;
        for (uint32_t v = since + 1; v - since <= version - since; ++v) {
            const RowChange& change = rowLog[v % kRowLogSize];
            if (change.version != v) {
                return false;
            }
            top = change.top < top ? change.top : top;
            bottom = change.bottom > bottom ? change.bottom : bottom;
        }
        top = top < 0 ? 0 : top;
        bottom = bottom > height ? height : bottom;
        return true;
    }

private:
    static constexpr uint32_t kRowLogSize = 64;
    struct RowChange {
        uint32_t version = 0;
        int32_t top = 0;
        int32_t bottom = 0;
    };
    std::array<RowChange, kRowLogSize> rowLog{};
};

// Everything the canvas draws in one frame. The vectors are cleared but keep their
// capacity between frames, so a warm frame does not allocate.
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    std::vector<const UiTexture*> textures;  // every texture a command may name, by id lookup
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }

    const UiTexture* FindTexture(uint32_t id) const {
        for (const UiTexture* texture : textures) {
            if (texture != nullptr && texture->id == id)
                return texture;
        }
        return nullptr;
    }
};

}  // namespace platform
