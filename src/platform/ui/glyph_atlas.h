#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/font.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

// Where one glyph at one pixel size sits in the atlas.
struct GlyphEntry {
    glm::vec4 uv{0.0f};      // u0, v0 (top), u1, v1
    glm::vec2 offset{0.0f};  // pen to the bitmap's top-left corner, pixels, y down
    glm::vec2 size{0.0f};    // pixels; zero for a glyph without ink
};

// Glyphs are rasterised the first time a size needs them, so text is drawn at its exact pixel
// size. The texture also holds a block of white texels that untextured widgets draw with, so
// text and flat panels share one texture and batch together. When the atlas fills up it is
// cleared at the next BeginFrame and every text lays itself out again (see generation()).
class GlyphAtlas {
public:
    static constexpr int32_t kSize = 1024;

    explicit GlyphAtlas(UiTexture& texture);

    // fontId tells the faces apart (each face a small number of its own). Null when the atlas
    // has no room left this frame.
    const GlyphEntry* Get(const Font& font, uint32_t fontId, uint32_t codepoint, int32_t pixelSize);
    bool Contains(uint32_t fontId, uint32_t codepoint, int32_t pixelSize) const;
    // Rasterises every codepoint of the range now, so the first frames showing them do not.
    void Prewarm(const Font& font, uint32_t fontId, uint32_t first, uint32_t last,
                 int32_t pixelSize);

    // Clears a full atlas; call once per frame before any text is drawn.
    void BeginFrame();
    uint32_t generation() const { return generation_; }
    glm::vec4 whiteUv() const { return whiteUv_; }
    const UiTexture& texture() const { return *texture_; }
    size_t glyphCount() const { return entries_.size(); }

private:
    static uint64_t Key(uint32_t fontId, uint32_t codepoint, int32_t pixelSize);
    void Clear();
    bool Allocate(int32_t width, int32_t height, int32_t& x, int32_t& y);

    UiTexture* texture_;
    std::unordered_map<uint64_t, GlyphEntry> entries_;
    GlyphBitmap scratch_;
    glm::vec4 whiteUv_{0.0f};
    int32_t shelfX_ = 0;
    int32_t shelfY_ = 0;
    int32_t shelfHeight_ = 0;
    uint32_t generation_ = 1;
    bool full_ = false;
};

}  // namespace platform
