#include "platform/ui/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content_loader.h"
#include "platform/data_folder.h"

namespace platform {
namespace {

const std::string& ShippedFont() {
    static const std::string bytes = ContentLoader().ReadText("fonts/DejaVuSans.ttf");
    return bytes;
}

// Loads the bytes as a font file of a content folder, so the error names it as a player would
// see it. Returns the error text, or "" when the font loaded; a loaded font must then serve
// every request the interface makes without reading outside its data.
std::string LoadDamaged(const std::string& bytes) {
    const std::filesystem::path root = DataFolder::Resolve(std::nullopt) / "content";
    std::filesystem::create_directories(root / "fonts");
    std::ofstream(root / "fonts/Damaged.ttf", std::ios::binary) << bytes;
    try {
        const auto font = Font::Load(ContentLoader(root), "fonts/Damaged.ttf");
        GlyphBitmap bitmap;
        for (const uint32_t codepoint : {0x41u, 0x67u, 0x141u, 0x17Bu, 0x20ACu}) {
            (void)font->Advance(codepoint, 20.0f);
            (void)font->Kerning(codepoint, 0x41u, 20.0f);
            if (font->Rasterize(codepoint, 24.0f, bitmap)) {
                EXPECT_EQ(bitmap.coverage.size(),
                          static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
            }
        }
        return "";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.file(), "fonts/Damaged.ttf");
        return error.what();
    }
}

TEST(Font, ReadsTheShippedFaceWithSaneMetricsAndInk) {
    const auto font = Font::FromBytes("fonts/DejaVuSans.ttf", ShippedFont());
    EXPECT_GT(font->Ascent(100.0f), 60.0f);
    EXPECT_GT(font->Descent(100.0f), 10.0f);
    EXPECT_NEAR(font->Advance(' ', 100.0f), 31.8f, 0.1f);  // DejaVu's space is 651 of 2048
    EXPECT_TRUE(font->HasGlyph(0x17B));                    // Ż
    EXPECT_FALSE(font->HasGlyph(0xE000));
    GlyphBitmap bitmap;
    ASSERT_TRUE(font->Rasterize('H', 32.0f, bitmap));
    EXPECT_GT(bitmap.height, 18);
    EXPECT_LT(bitmap.offsetY, -18);  // the top of the H stands well above the baseline
    EXPECT_EQ(*std::max_element(bitmap.coverage.begin(), bitmap.coverage.end()), 255);
    EXPECT_FALSE(font->Rasterize(' ', 32.0f, bitmap));
    EXPECT_FALSE(font->Rasterize('H', 0.0f, bitmap));
}

TEST(Font, TruncatedCopiesAreContentErrorsNamingTheFile) {
    const std::string& font = ShippedFont();
    for (const size_t length : {size_t{0}, size_t{11}, size_t{12}, size_t{400}, size_t{4096},
                                font.size() / 4, font.size() / 2}) {
        SCOPED_TRACE(length);
        const std::string message = LoadDamaged(font.substr(0, length));
        EXPECT_TRUE(message.starts_with("fonts/Damaged.ttf: ")) << message;
    }
}

// Every part of the file overwritten in turn, table directory and outlines included: each copy
// either loads and draws or is refused, and none reads outside its bytes (the sanitizer build
// watches for that).
TEST(Font, CorruptedCopiesLoadOrAreRefusedButNeverCrash) {
    const std::string& font = ShippedFont();
    int32_t refused = 0;
    for (size_t at = 0; at < font.size(); at += font.size() / 97 + 1) {
        for (const char fill : {'\xff', '\x00'}) {
            std::string damaged = font;
            damaged.replace(at, std::min<size_t>(64, damaged.size() - at),
                            std::min<size_t>(64, damaged.size() - at), fill);
            refused += LoadDamaged(damaged).empty() ? 0 : 1;
        }
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace platform
