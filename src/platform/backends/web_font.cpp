/*
 * Turns the bytes of a TrueType face into metrics and coverage bitmaps. FromBytes parses the face
 * once and stores its metrics for a size of one pixel per em, so each later query only multiplies
 * by the size it is given. Codepoints below kCachedRange are answered from tables filled at load,
 * except for kerning and bitmaps, and higher ones go back to stb on each call. The parsed face
 * points into data_, so those bytes must stay unchanged for as long as the font is used.
 */
#include <platform_backend_gate.h>

#include "platform/ui/font.h"

#include <cmath>
#include <utility>

#include "platform/content_loader.h"

// The browser build's font engine: FreeType has no web build here, so the faces are read with
// stb_truetype, a single header whose implementation stays private to this file. The faces
// are the game's own, packed with the build, so the checks at load are the few stb makes.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace platform {

struct Font::Impl {
    stbtt_fontinfo info{};
};

// Defined here because make_unique and the destructor both need Impl to be a complete type.
Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::FromBytes(std::string_view path, std::string data) {
    std::unique_ptr<Font> font(new Font());
    font->path_ = std::string(path);
    font->data_ = std::move(data);
    // Taken only after the move: a short string keeps its characters inside the object, so a
    // pointer into the old one would not follow them.
    const auto* bytes = reinterpret_cast<const unsigned char*>(font->data_.data());
    const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (font->data_.size() < 12 || offset < 0 ||
        stbtt_InitFont(&font->impl_->info, bytes, offset) == 0) {
        throw ContentError::InFile(std::string(path), "not a TrueType font");
    }
    const stbtt_fontinfo& info = font->impl_->info;
    // One em over the face's units per em. With 2048 units to the em, an advance of 1024 is stored
    // as 0.5 and comes out as 16 pixels at size 32.
    font->emScale_ = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->ascent_ = static_cast<float>(ascent) * font->emScale_;
    // stb gives the descent as a coordinate, normally negative below the baseline; the sign is
    // turned so that descent_ is a distance downwards.
    font->descent_ = static_cast<float>(-descent) * font->emScale_;
    font->lineGap_ = static_cast<float>(lineGap) * font->emScale_;
    for (uint32_t codepoint = 0; codepoint < kCachedRange; ++codepoint) {
        // A codepoint the face lacks gets glyph 0, and with it the advance of the face's
        // missing-glyph shape.
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        font->glyphIndex_[codepoint] = glyph;
        font->advance_[codepoint] = static_cast<float>(advance) * font->emScale_;
    }
    return font;
}

int32_t Font::GlyphIndex(uint32_t codepoint) const {
    if (codepoint < kCachedRange) {
        return glyphIndex_[codepoint];
    }
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
}

float Font::Advance(uint32_t codepoint, float size) const {
    if (codepoint < kCachedRange) {
        return advance_[codepoint] * size;
    }
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, GlyphIndex(codepoint), &advance, &bearing);
    return static_cast<float>(advance) * emScale_ * size;
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
    const int kern = stbtt_GetGlyphKernAdvance(&impl_->info, GlyphIndex(left), GlyphIndex(right));
    return static_cast<float>(kern) * emScale_ * size;
}

bool Font::HasGlyph(uint32_t codepoint) const {
    return GlyphIndex(codepoint) != 0;
}

// The box is relative to the pen on the baseline with y growing downwards, so offsetY is usually
// negative: a box from (1, -10) to (8, 2) gives 7 by 12 pixels at offset (1, -10). For a blank
// glyph such as a space it returns false with a zero size, and coverage keeps its former contents.
bool Font::Rasterize(uint32_t codepoint, float pixelSize, GlyphBitmap& bitmap) const {
    const float scale = emScale_ * pixelSize;
    const int glyph = GlyphIndex(codepoint);
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    bitmap.offsetX = x0;
    bitmap.offsetY = y0;
    bitmap.width = x1 - x0;
    bitmap.height = y1 - y0;
    if (bitmap.width <= 0 || bitmap.height <= 0 || stbtt_IsGlyphEmpty(&impl_->info, glyph)) {
        bitmap.width = 0;
        bitmap.height = 0;
        return false;
    }
    bitmap.coverage.resize(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
    // The stride equals the width, so rows follow each other without padding. The scale must be
    // the one the box was measured with, or the shape would not fit it.
    stbtt_MakeGlyphBitmap(&impl_->info, bitmap.coverage.data(), bitmap.width, bitmap.height,
                          bitmap.width, scale, scale, glyph);
    return true;
}

}  // namespace platform
