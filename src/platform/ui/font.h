#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ContentLoader;

// One glyph rasterised for the atlas: an 8-bit coverage bitmap, rows top to bottom.
struct GlyphBitmap {
    int32_t width = 0;
    int32_t height = 0;
    // From the pen on the baseline to the bitmap's top-left corner, in pixels, y down.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    std::vector<uint8_t> coverage;
};

// A TrueType face read with FreeType. Metrics are for a font size in any unit: the size is
// the height of the em square, so they scale linearly.
class Font {
public:
    // Throws ContentError when the file is missing or is not a font.
    static std::unique_ptr<Font> Load(const ContentLoader& loader, std::string_view path);
    // The same from bytes already read; path only names the font in errors.
    static std::unique_ptr<Font> FromBytes(std::string_view path, std::string data);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }

    float Ascent(float size) const { return ascent_ * size; }
    float Descent(float size) const { return descent_ * size; }  // positive, below the baseline
    float LineGap(float size) const { return lineGap_ * size; }
    float LineHeight(float size) const { return (ascent_ + descent_ + lineGap_) * size; }

    float Advance(uint32_t codepoint, float size) const;
    float Kerning(uint32_t left, uint32_t right, float size) const;
    bool HasGlyph(uint32_t codepoint) const;

    // Renders a glyph at a pixel size into bitmap (reusing its storage). False when the glyph
    // leaves no ink (a space); the offsets are still set.
    bool Rasterize(uint32_t codepoint, float pixelSize, GlyphBitmap& bitmap) const;

private:
    struct Impl;
    Font();
    int32_t GlyphIndex(uint32_t codepoint) const;

    // Codepoints below this are looked up once at load: Latin-1 and Latin Extended-A.
    static constexpr uint32_t kCachedRange = 0x180;

    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::string data_;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    float emScale_ = 0.0f;  // font units to ems
    std::array<int32_t, kCachedRange> glyphIndex_{};
    std::array<float, kCachedRange> advance_{};  // ems
};

}  // namespace platform
