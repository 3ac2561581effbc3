/*
 * Turns the bytes of a scalable font into glyph metrics and grey coverage bitmaps through
 * FreeType. FromBytes opens the face over bytes the font keeps, checks it, and caches glyph index
 * and advance for the low codepoints; measuring reads that cache or asks the face for the rest.
 * Metrics are held per em, so a caller's size simply multiplies them. Rasterize changes the size
 * set on the shared face although it is const, so calls on one font must not overlap between
 * threads.
 */
#include "platform/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/content_loader.h"

namespace platform {

namespace {

// A code missing from the table matches no case and falls through to the number below the switch.
std::string Describe(FT_Error error) {
    // FreeType's own table of error texts, expanded into a switch.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) \
    case v:                  \
        return s;
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "FreeType error 0x%02X", static_cast<unsigned>(error));
    return buffer;
}

// Sizes far beyond any screen would only make FreeType's fixed-point arithmetic overflow.
constexpr float kLargestPixelSize = 4096.0f;

}  // namespace

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_F26Dot6 charSize = 0;  // 26.6 pixels per em the face is set to now; 0 before the first

    // The face goes first: closing the library also frees the faces it still owns, so the other
    // order would free this one twice.
    ~Impl() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::FromBytes(std::string_view path, std::string data) {
    std::unique_ptr<Font> font(new Font());
    font->path_ = std::string(path);
    // The bytes settle in the heap-allocated font before their address is taken; the font is
    // handed out by pointer, so they do not move with it.
    font->data_ = std::move(data);
    // Builds the exception for the caller to throw; the unique_ptr then releases whatever was
    // opened.
    const auto fail = [&](std::string_view message) {
        return ContentError::InFile(std::string(path), message);
    };
    Impl& impl = *font->impl_;
    if (const FT_Error error = FT_Init_FreeType(&impl.library); error != 0) {
        throw fail("cannot start the font engine: " + Describe(error));
    }
    // FreeType reads the bytes in place: data_ must not change while the face lives.
    const auto* bytes = reinterpret_cast<const FT_Byte*>(font->data_.data());
    // FT_Long is 32 bits on some platforms, where the cast below would wrap a larger size.
    if (font->data_.size() > static_cast<size_t>(std::numeric_limits<FT_Long>::max())) {
        throw fail("not a TrueType font: too large");
    }
    if (const FT_Error error = FT_New_Memory_Face(
            impl.library, bytes, static_cast<FT_Long>(font->data_.size()), 0, &impl.face);
        error != 0) {
        // Keeps ~Impl from closing a face that was not opened.
        impl.face = nullptr;
        throw fail("not a TrueType font: " + Describe(error));
    }
    FT_Face face = impl.face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        throw fail("not a TrueType font: it has no scalable outlines");
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        throw fail("not a TrueType font: it has no Unicode character map");
    }
    // With 1000 units per em, ascender 800, descender -200 and height 1200 this gives ascent 0.8,
    // descent 0.2 and line gap 0.2.
    font->emScale_ = 1.0f / static_cast<float>(face->units_per_EM);
    font->ascent_ = static_cast<float>(face->ascender) * font->emScale_;
    font->descent_ = static_cast<float>(-face->descender) * font->emScale_;
    font->lineGap_ =
        static_cast<float>(face->height - (face->ascender - face->descender)) * font->emScale_;
    if (font->ascent_ + font->descent_ <= 0.0f) {
        throw fail("not a usable font: its line height is not positive");
    }
    // Every glyph the interface's languages need is loaded now, so a damaged outline is
    // reported here, with the file's name, and not met half-way through drawing a screen.
    for (uint32_t codepoint = 0; codepoint < kCachedRange; ++codepoint) {
        // A codepoint the font lacks yields glyph 0, which is loaded and cached like the others;
        // HasGlyph tells it apart by that 0.
        const FT_UInt glyph = FT_Get_Char_Index(face, codepoint);
        if (const FT_Error error =
                FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
            error != 0) {
            char where[16];
            std::snprintf(where, sizeof where, "U+%04X", static_cast<unsigned>(codepoint));
            throw fail(std::string("the glyph of ") + where +
                       " cannot be read: " + Describe(error));
        }
        font->glyphIndex_[codepoint] = static_cast<int32_t>(glyph);
        // Unscaled, so in font units.
        font->advance_[codepoint] = static_cast<float>(face->glyph->advance.x) * font->emScale_;
    }
    return font;
}

int32_t Font::GlyphIndex(uint32_t codepoint) const {
    if (codepoint < kCachedRange) {
        return glyphIndex_[codepoint];
    }
    return static_cast<int32_t>(FT_Get_Char_Index(impl_->face, codepoint));
}

float Font::Advance(uint32_t codepoint, float size) const {
    if (codepoint < kCachedRange) {
        return advance_[codepoint] * size;
    }
    FT_Fixed advance = 0;
    if (FT_Get_Advance(impl_->face, static_cast<FT_UInt>(GlyphIndex(codepoint)), FT_LOAD_NO_SCALE,
                       &advance) != 0) {
        return 0.0f;
    }
    // 600 units in a 1000-unit em at size 20 give 12.
    return static_cast<float>(advance) * emScale_ * size;
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
    if (!FT_HAS_KERNING(impl_->face)) {
        return 0.0f;
    }
    FT_Vector kern{0, 0};
    if (FT_Get_Kerning(impl_->face, static_cast<FT_UInt>(GlyphIndex(left)),
                       static_cast<FT_UInt>(GlyphIndex(right)), FT_KERNING_UNSCALED, &kern) != 0) {
        return 0.0f;
    }
    return static_cast<float>(kern.x) * emScale_ * size;
}

bool Font::HasGlyph(uint32_t codepoint) const {
    return GlyphIndex(codepoint) != 0;
}

bool Font::Rasterize(uint32_t codepoint, float pixelSize, GlyphBitmap& bitmap) const {
    bitmap.width = 0;
    bitmap.height = 0;
    bitmap.offsetX = 0;
    bitmap.offsetY = 0;
    // Written as a negation so that NaN is refused too.
    if (!(pixelSize > 0.0f) || pixelSize > kLargestPixelSize) {
        return false;
    }
    FT_Face face = impl_->face;
    // Sizes snap to 1/64 pixel: 12.3 becomes 787.
    const auto charSize = static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0f));
    if (charSize != impl_->charSize) {
        if (FT_Set_Char_Size(face, 0, charSize, 72, 72) != 0) {
            return false;
        }
        // Recorded after success, so a size that failed is tried again.
        impl_->charSize = charSize;
    }
    // Light hinting sharpens the horizontal strokes only, so glyphs keep the unhinted
    // advances the layout measures with.
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(GlyphIndex(codepoint)),
                      FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& rendered = slot->bitmap;
    bitmap.offsetX = slot->bitmap_left;
    // FreeType measures up from the baseline, the offset runs down: a top of 9 becomes -9.
    bitmap.offsetY = -slot->bitmap_top;
    // A space ends here, with width and height still 0.
    if (rendered.width == 0 || rendered.rows == 0 || rendered.pixel_mode != FT_PIXEL_MODE_GRAY) {
        return false;
    }
    bitmap.width = static_cast<int32_t>(rendered.width);
    bitmap.height = static_cast<int32_t>(rendered.rows);
    bitmap.coverage.resize(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
    for (int32_t row = 0; row < bitmap.height; ++row) {
        // Source rows are pitch bytes apart, which may exceed the width; the copy is packed
        // tightly.
        const unsigned char* in = rendered.buffer + static_cast<ptrdiff_t>(row) * rendered.pitch;
        std::copy(in, in + bitmap.width,
                  bitmap.coverage.begin() + static_cast<ptrdiff_t>(row) * bitmap.width);
    }
    return true;
}

}  // namespace platform
