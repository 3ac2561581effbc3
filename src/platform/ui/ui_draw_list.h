#pragma once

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
