// A font file of any bytes is either read or refused with a ContentError.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/content_loader.h"
#include "platform/ui/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<platform::Font> font;
    try {
        font = platform::Font::FromBytes("fuzz.ttf",
                                         std::string(reinterpret_cast<const char*>(data), size));
    } catch (const platform::ContentError&) {
        return 0;
    }
    // What the interface asks of a face: metrics, advances, kerning and bitmaps, at a small
    // and a large size, inside and outside the range cached at load.
    platform::GlyphBitmap bitmap;
    for (const uint32_t codepoint : {0x41u, 0x17Bu, 0x20ACu, 0x10FFFFu}) {
        (void)font->Advance(codepoint, 16.0f);
        (void)font->Kerning(codepoint, 0x56u, 16.0f);
        (void)font->HasGlyph(codepoint);
        for (const float pixels : {12.0f, 96.0f}) {
            if (font->Rasterize(codepoint, pixels, bitmap)) {
                volatile uint8_t sink = bitmap.coverage.back();
                (void)sink;
            }
        }
    }
    return 0;
}
