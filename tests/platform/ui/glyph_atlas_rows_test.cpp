#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/content_loader.h"
#include "platform/ui/font.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {
namespace {

// A backend's copy of a texture, brought up to date the way a GPU upload would be: only the
// rows the texture reports changed since the copy's version, or all of it when it cannot say.
struct Uploader {
    std::vector<uint8_t> pixels;
    uint32_t version = 0;
    bool known = false;
    int32_t partial = 0;
    int32_t full = 0;
    int64_t rowsSent = 0;

    void Sync(const UiTexture& texture) {
        if (known && version == texture.version) {
            return;
        }
        int32_t top = 0;
        int32_t bottom = 0;
        if (known && texture.RowsChangedSince(version, top, bottom)) {
            ASSERT_LE(0, top);
            ASSERT_LE(bottom, texture.height);
            const size_t row = static_cast<size_t>(texture.width) * 4;
            if (bottom > top) {
                std::memcpy(pixels.data() + static_cast<size_t>(top) * row,
                            texture.pixels.data() + static_cast<size_t>(top) * row,
                            static_cast<size_t>(bottom - top) * row);
            }
            ++partial;
            rowsSent += bottom - top;
        } else {
            pixels = texture.pixels;
            ++full;
            rowsSent += texture.height;
        }
        version = texture.version;
        known = true;
    }
};

UiTexture AtlasTexture() {
    UiTexture texture;
    texture.width = GlyphAtlas::kSize;
    texture.height = GlyphAtlas::kSize;
    texture.pixels.assign(static_cast<size_t>(texture.width) * texture.height * 4, 0);
    return texture;
}

// Glyphs arrive a few a frame, at sizes that change as a text grows, until the atlas fills
// and starts again; a copy kept by rows must match the atlas after every frame, and send far
// fewer rows than whole images would.
TEST(GlyphAtlasRowsTest, ACopyKeptByChangedRowsMatchesTheAtlas) {
    const ContentLoader loader;
    const auto font = Font::Load(loader, "fonts/DejaVuSans.ttf");
    UiTexture texture = AtlasTexture();
    GlyphAtlas atlas(texture);
    Uploader copy;
    copy.Sync(texture);
    const uint32_t firstGeneration = atlas.generation();
    int32_t frames = 0;
    for (int32_t size = 10; atlas.generation() == firstGeneration || size < 200; size += 3) {
        atlas.BeginFrame();
        for (uint32_t codepoint = 'A'; codepoint <= 'z'; codepoint += 7) {
            atlas.Get(*font, 0, codepoint, size);
        }
        // Some frames add many glyphs at once: more than the texture's log holds.
        if (size % 40 == 1) {
            for (uint32_t codepoint = 0x20; codepoint < 0x17F; ++codepoint) {
                atlas.Get(*font, 1, codepoint, 12 + size % 7);
            }
        }
        copy.Sync(texture);
        ASSERT_TRUE(copy.pixels == texture.pixels) << "frame " << frames << ", size " << size;
        ++frames;
    }
    EXPECT_GT(atlas.generation(), firstGeneration) << "the atlas never filled up";
    EXPECT_GT(copy.partial, frames / 2);
    EXPECT_GE(copy.full, 2);  // the first copy and a cleared atlas at least
    EXPECT_LT(copy.rowsSent, static_cast<int64_t>(frames) * texture.height / 4);
}

TEST(GlyphAtlasRowsTest, ChangesOutsideTheLogMeanTheWholeImage) {
    struct Case {
        const char* what;
        int32_t loggedBefore;
        bool bareBump;
        int32_t loggedAfter;
        bool answers;
    };
    const Case cases[] = {
        {"nothing changed", 0, false, 0, true},
        {"two logged bands", 2, false, 0, true},
        {"a bump without rows", 1, true, 1, false},
        {"more changes than the log holds", 65, false, 0, false},
        {"exactly the log's length", 64, false, 0, true},
    };
    for (const Case& c : cases) {
        UiTexture texture = AtlasTexture();
        texture.version = 0xFFFFFFF0u;  // the version wraps around on the way
        const uint32_t since = texture.version;
        for (int32_t i = 0; i < c.loggedBefore; ++i) {
            texture.MarkRows(100 + i, 110 + i);
        }
        if (c.bareBump) {
            ++texture.version;
        }
        for (int32_t i = 0; i < c.loggedAfter; ++i) {
            texture.MarkRows(5, 9);
        }
        int32_t top = -1;
        int32_t bottom = -1;
        EXPECT_EQ(texture.RowsChangedSince(since, top, bottom), c.answers) << c.what;
        if (c.answers && c.loggedBefore > 0) {
            EXPECT_EQ(top, 100) << c.what;
            EXPECT_EQ(bottom, 110 + c.loggedBefore - 1) << c.what;
        }
        if (c.answers && c.loggedBefore == 0) {
            EXPECT_GE(top, bottom) << c.what << ": no rows to send";
        }
    }
}

}  // namespace
}  // namespace platform
