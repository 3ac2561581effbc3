/*
 * Packs rasterised glyphs into one RGBA texture and remembers where each lies. Get looks a glyph
 * up by font, codepoint and size; on a miss it rasterises into a shared scratch bitmap, asks
 * Allocate for room, copies the coverage and caches the entry. Running out of room sets a flag
 * that turns away new glyphs until BeginFrame clears the texture and raises the generation.
 */
#include "platform/ui/glyph_atlas.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr int32_t kPadding = 1;
constexpr int32_t kWhiteBlock = 4;

}  // namespace

GlyphAtlas::GlyphAtlas(UiTexture& texture) : texture_(&texture) {
    entries_.reserve(2048);
    Clear();
}

// Packs the size into bits 32 to 47 and the font id above it, so both must fit in 16 bits or keys
// of different glyphs would collide.
uint64_t GlyphAtlas::Key(uint32_t fontId, uint32_t codepoint, int32_t pixelSize) {
    return (static_cast<uint64_t>(fontId) << 48) |
           (static_cast<uint64_t>(static_cast<uint32_t>(pixelSize)) << 32) | codepoint;
}

void GlyphAtlas::Clear() {
    entries_.clear();
    std::fill(texture_->pixels.begin(), texture_->pixels.end(), uint8_t{0});
    const int32_t width = texture_->width;
    for (int32_t y = 0; y < kWhiteBlock; ++y) {
        for (int32_t x = 0; x < kWhiteBlock; ++x) {
            std::memset(&texture_->pixels[(static_cast<size_t>(y) * width + x) * 4], 255, 4);
        }
    }
    // Both UV corners are the middle of the white block, so filtering cannot pull in a
    // neighbouring glyph.
    const float half = 0.5f * kWhiteBlock;
    whiteUv_ =
        glm::vec4(half / static_cast<float>(width), half / static_cast<float>(texture_->height),
                  half / static_cast<float>(width), half / static_cast<float>(texture_->height));
    shelfX_ = kWhiteBlock + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kWhiteBlock;
    full_ = false;
    ++texture_->version;
}

void GlyphAtlas::BeginFrame() {
    // Clearing waits until here because it empties the map, which invalidates every entry pointer
    // Get has handed out.
    if (full_) {
        Clear();
        ++generation_;
    }
}

// Fills shelves from left to right, leaving a gap to the right of and below each glyph. After a
// clear, a 10×20 glyph goes to (5, 0), the next starts at x = 16, and the next shelf at y = 21.
bool GlyphAtlas::Allocate(int32_t width, int32_t height, int32_t& x, int32_t& y) {
    if (width + kPadding > texture_->width || height + kPadding > texture_->height) {
        return false;
    }
    if (shelfX_ + width + kPadding > texture_->width) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kPadding > texture_->height) {
        return false;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

const GlyphEntry* GlyphAtlas::Get(const Font& font, uint32_t fontId, uint32_t codepoint,
                                  int32_t pixelSize) {
    const uint64_t key = Key(fontId, codepoint, pixelSize);
    if (const auto it = entries_.find(key); it != entries_.end()) {
        return &it->second;
    }
    if (full_) {
        return nullptr;
    }
    GlyphEntry entry;
    if (font.Rasterize(codepoint, static_cast<float>(pixelSize), scratch_)) {
        int32_t x = 0;
        int32_t y = 0;
        if (!Allocate(scratch_.width, scratch_.height, x, y)) {
            full_ = true;
            return nullptr;
        }
        const int32_t stride = texture_->width;
        for (int32_t row = 0; row < scratch_.height; ++row) {
            uint8_t* out = &texture_->pixels[(static_cast<size_t>(y + row) * stride + x) * 4];
            const uint8_t* in = &scratch_.coverage[static_cast<size_t>(row) * scratch_.width];
            for (int32_t column = 0; column < scratch_.width; ++column) {
                // White with coverage in alpha, so a glyph's colour matches the white block's and
                // only its alpha varies.
                out[column * 4 + 0] = 255;
                out[column * 4 + 1] = 255;
                out[column * 4 + 2] = 255;
                out[column * 4 + 3] = in[column];
            }
        }
        const float w = static_cast<float>(texture_->width);
        const float h = static_cast<float>(texture_->height);
        entry.uv = glm::vec4(static_cast<float>(x) / w, static_cast<float>(y) / h,
                             static_cast<float>(x + scratch_.width) / w,
                             static_cast<float>(y + scratch_.height) / h);
        entry.size =
            glm::vec2(static_cast<float>(scratch_.width), static_cast<float>(scratch_.height));
        texture_->MarkRows(y, y + scratch_.height);
    }
    // A glyph without ink is cached too, with zero size, so it is not rasterised again.
    entry.offset =
        glm::vec2(static_cast<float>(scratch_.offsetX), static_cast<float>(scratch_.offsetY));
    return &entries_.emplace(key, entry).first->second;
}

bool GlyphAtlas::Contains(uint32_t fontId, uint32_t codepoint, int32_t pixelSize) const {
    return entries_.contains(Key(fontId, codepoint, pixelSize));
}

void GlyphAtlas::Prewarm(const Font& font, uint32_t fontId, uint32_t first, uint32_t last,
                         int32_t pixelSize) {
    // The range includes last.
    for (uint32_t codepoint = first; codepoint <= last; ++codepoint) {
        if (font.HasGlyph(codepoint)) {
            Get(font, fontId, codepoint, pixelSize);
        }
    }
}

}  // namespace platform
