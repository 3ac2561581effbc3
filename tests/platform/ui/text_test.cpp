/*
 * Tests text from UTF-8 decoding through layout to the drawn vertices. The layout tests build a
 * TextLayout from a string and settings, then compare its lines and glyphs with widths summed
 * separately from the font's advances and kerning, so the expected numbers follow the loaded faces
 * instead of being fixed. The later tests put a label on a canvas and inspect the draw list. Fonts
 * and glyph atlas belong to the shared UiAssets instance, which the fixture loads before each
 * test; the helpers that measure text rely on that.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_draw_list.h"
#include "ui_world.h"

using platform::FontStyle;
using platform::HorizontalWrapMode;
using platform::LaidGlyph;
using platform::TextAnchor;
using platform::TextLayout;
using platform::TextSettings;
using platform::UiAssets;
using platform::VerticalWrapMode;

namespace {

constexpr std::string_view kPolishLetters = "ĄĆĘŁŃÓŚŹŻąćęłńóśźż";
constexpr std::string_view kPangram = "Zażółć gęślą jaźń";

// DecodeUtf8 takes the index by reference and moves it past what it read. The loop ends only
// because broken bytes move it forward too.
std::vector<uint32_t> Codepoints(std::string_view text) {
    std::vector<uint32_t> result;
    size_t i = 0;
    while (i < text.size()) {
        result.push_back(TextLayout::DecodeUtf8(text, i));
    }
    return result;
}

// The width of a run of text by the font's own metrics: advances plus kerning.
float MeasuredByFont(std::string_view text, float size, bool bold = false) {
    const platform::Font& font =
        bold ? *UiAssets::Instance().boldFont() : *UiAssets::Instance().regularFont();
    const std::vector<uint32_t> codepoints = Codepoints(text);
    float width = 0.0f;
    for (size_t i = 0; i < codepoints.size(); ++i) {
        // Kerning belongs to a pair, so the first character has none: a text of n characters adds
        // n advances and n - 1 kernings.
        if (i > 0) {
            width += font.Kerning(codepoints[i - 1], codepoints[i], size);
        }
        width += font.Advance(codepoints[i], size);
    }
    return width;
}

// Rebuilds a line from its glyphs. Spaces leave no glyph, so "Zażółć gęślą" comes back as
// "Zażółćgęślą", and expected strings must be written without them.
std::string LineText(const TextLayout& layout, size_t line) {
    std::string text;
    const auto& l = layout.lines()[line];
    for (uint32_t g = l.firstGlyph; g < l.firstGlyph + l.glyphCount; ++g) {
        const uint32_t c = layout.glyphs()[g].codepoint;
        // Enough UTF-8 for the letters used here.
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            // The two-byte form holds code points up to U+07FF. For ł, U+0142, the upper bits give
            // 0xC5 and the lower six give 0x82.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

class TextTest : public testing::Test {
protected:
    void SetUp() override { UiAssets::Instance().Load(platform::ContentLoader()); }

    // Settings are taken by value, so a test can change one field of its own copy between calls
    // and compare the resulting layouts.
    TextLayout Layout(std::string_view text, TextSettings settings) {
        TextLayout layout;
        layout.Build(text, settings, UiAssets::Instance().fonts());
        return layout;
    }
};

TEST_F(TextTest, BothFacesHaveEveryLatin1AndLatinExtendedALetter) {
    for (const platform::Font* font :
         {UiAssets::Instance().regularFont(), UiAssets::Instance().boldFont()}) {
        for (uint32_t c = 0x21; c <= 0x7E; ++c) {
            EXPECT_TRUE(font->HasGlyph(c)) << font->path() << " U+" << std::hex << c;
        }
        // Starts at 0xA1 because 0x7F to 0x9F are control characters and 0xA0 is the no-break
        // space, none of which has ink to draw.
        for (uint32_t c = 0xA1; c <= 0x17F; ++c) {
            if (c == 0xAD) {
                continue;  // the soft hyphen is invisible by design
            }
            EXPECT_TRUE(font->HasGlyph(c)) << font->path() << " U+" << std::hex << c;
        }
    }
}

TEST_F(TextTest, EveryPolishLetterIsRasterisedIntoTheAtlasWithInk) {
    platform::GlyphAtlas& atlas = *UiAssets::Instance().glyphAtlas();
    const platform::Font& font = *UiAssets::Instance().regularFont();
    // The range up to 0x17F takes in all the Polish letters, the highest of them being ż at
    // U+017C.
    atlas.Prewarm(font, UiAssets::kRegularFontId, 0x20, 0x17F, 40);
    const platform::UiTexture& texture = atlas.texture();
    for (const uint32_t c : Codepoints(kPolishLetters)) {
        // Asked before Get, so that the answer reflects what Prewarm stored and not what Get may
        // add.
        ASSERT_TRUE(atlas.Contains(UiAssets::kRegularFontId, c, 40)) << "U+" << std::hex << c;
        const platform::GlyphEntry* entry = atlas.Get(font, UiAssets::kRegularFontId, c, 40);
        ASSERT_NE(entry, nullptr);
        ASSERT_GT(entry->size.x, 0.0f);
        // Count the inked texels inside the glyph's rectangle of the atlas.
        const int32_t x0 = static_cast<int32_t>(entry->uv.x * texture.width);
        const int32_t y0 = static_cast<int32_t>(entry->uv.y * texture.height);
        int32_t inked = 0;
        for (int32_t y = y0; y < y0 + static_cast<int32_t>(entry->size.y); ++y) {
            for (int32_t x = x0; x < x0 + static_cast<int32_t>(entry->size.x); ++x) {
                // Each texel takes four bytes and the ink is read from the fourth, alpha. In a
                // texture 512 wide, texel (2, 1) has its alpha at (512 + 2) × 4 + 3 = 2059. The
                // cast comes first so that the product is computed in size_t.
                inked += texture.pixels[(static_cast<size_t>(y) * texture.width + x) * 4 + 3] > 128;
            }
        }
        EXPECT_GT(inked, 20) << "U+" << std::hex << c;
    }
    // The accented capitals reach above the plain ones: the accent is really drawn.
    const auto* plainZ = atlas.Get(font, UiAssets::kRegularFontId, 'Z', 40);
    const auto* dottedZ = atlas.Get(font, UiAssets::kRegularFontId, 0x17B, 40);  // Ż
    // Offsets grow downwards, so a smaller y means a higher top edge. The dot must raise Ż by more
    // than 3 texels over Z.
    EXPECT_LT(dottedZ->offset.y, plainZ->offset.y - 3.0f);
}

TEST_F(TextTest, MeasuresTheWidthOfPolishTextByTheFontsAdvancesAndKerning) {
    TextSettings settings;
    settings.fontSize = 48.0f;
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    const TextLayout layout = Layout(kPangram, settings);
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_NEAR(layout.size().x, MeasuredByFont(kPangram, 48.0f), 0.01f);
    EXPECT_NEAR(layout.size().y, UiAssets::Instance().regularFont()->LineHeight(48.0f), 0.01f);
    // Widths scale with the size.
    settings.fontSize = 24.0f;
    // Half the size must give half the width, which holds only if advances and kerning are not
    // rounded to whole pixels.
    EXPECT_NEAR(Layout(kPangram, settings).size().x, layout.size().x / 2.0f, 0.01f);
    // The glyphs follow one another by their advances.
    const auto& glyphs = layout.glyphs();
    EXPECT_EQ(glyphs.size(), Codepoints(kPangram).size() - 2);  // spaces leave no glyph
    EXPECT_FLOAT_EQ(glyphs.front().pen.x, 0.0f);
    // The last glyph's pen stands where the text before it ends. The sum leaves out the kerning
    // between ź and ń, so the check also needs the face to kern that pair by less than 0.01.
    EXPECT_NEAR(glyphs.back().pen.x, MeasuredByFont("Zażółć gęślą jaź", 48.0f), 0.01f);
}

TEST_F(TextTest, WrapsAtSpacesAndBreaksWordsLongerThanALine) {
    TextSettings settings;
    settings.fontSize = 40.0f;
    // One unit more than the first two words need: they fit, and the third has to wrap.
    settings.extents = glm::vec2(MeasuredByFont("Zażółć gęślą", 40.0f) + 1.0f, 1000.0f);
    const TextLayout layout = Layout(kPangram, settings);
    ASSERT_EQ(layout.lines().size(), 2u);
    EXPECT_EQ(LineText(layout, 0), "Zażółćgęślą");
    EXPECT_EQ(LineText(layout, 1), "jaźń");
    // The width counts the space between the words, though it has no glyph, but not the space at
    // which the line was broken.
    EXPECT_NEAR(layout.lines()[0].width, MeasuredByFont("Zażółć gęślą", 40.0f), 0.01f);
    EXPECT_NEAR(layout.glyphs()[layout.lines()[1].firstGlyph].pen.x, 0.0f, 0.001f);
    const float lineHeight = UiAssets::Instance().regularFont()->LineHeight(40.0f);
    EXPECT_NEAR(layout.glyphs()[layout.lines()[1].firstGlyph].pen.y - layout.glyphs()[0].pen.y,
                lineHeight, 0.01f);

    // A word wider than the line is cut where it no longer fits.
    settings.extents.x = MeasuredByFont("Zażół", 40.0f) + 0.5f;
    const TextLayout cut = Layout("Zażółćgęślą", settings);
    ASSERT_GE(cut.lines().size(), 2u);
    EXPECT_EQ(LineText(cut, 0), "Zażół");
    for (const auto& line : cut.lines()) {
        EXPECT_LE(line.width, settings.extents.x + 0.01f);
    }

    // Overflow keeps one line; a newline always breaks.
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(Layout(kPangram, settings).lines().size(), 1u);
    EXPECT_EQ(Layout("Stop\nLook", settings).lines().size(), 2u);
}

TEST_F(TextTest, AlignsLinesInTheRectangleAndTruncatesLinesThatDoNotFit) {
    TextSettings settings;
    settings.fontSize = 40.0f;
    const float lineHeight = UiAssets::Instance().regularFont()->LineHeight(40.0f);
    // Two and a half lines high, so that a third line cannot fit whole and is the one to be
    // truncated.
    settings.extents = glm::vec2(1000.0f, lineHeight * 2.5f);
    settings.alignment = TextAnchor::MiddleCenter;
    const TextLayout one = Layout("Jedź", settings);
    const float width = MeasuredByFont("Jedź", 40.0f);
    EXPECT_NEAR(one.glyphs().front().pen.x, (1000.0f - width) / 2.0f, 0.01f);
    const float ascent = UiAssets::Instance().regularFont()->Ascent(40.0f);
    // The pen sits on the baseline: half of the free height, here (2.5 - 1) / 2 = 0.75 of a line,
    // and then the ascent.
    EXPECT_NEAR(one.glyphs().front().pen.y, (settings.extents.y - lineHeight) / 2.0f + ascent,
                0.01f);

    settings.alignment = TextAnchor::LowerRight;
    const TextLayout right = Layout("Jedź", settings);
    EXPECT_NEAR(right.glyphs().front().pen.x, 1000.0f - width, 0.01f);

    settings.alignment = TextAnchor::UpperLeft;
    const TextLayout three = Layout("one\ntwo\nthree", settings);
    EXPECT_EQ(three.lines().size(), 3u);
    // Truncation keeps all three lines in the list and lowers only the visible count. Glyphs exist
    // just for visible lines: 3 + 3 = 6 here, and 3 + 3 + 5 = 11 once vertical overflow is
    // allowed.
    EXPECT_EQ(three.visibleLineCount(), 2u);
    EXPECT_EQ(three.glyphs().size(), 6u);  // "three" dropped
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(Layout("one\ntwo\nthree", settings).glyphs().size(), 11u);
}

// One tagged string and what it should become. The three vectors need an entry for each character
// in shown, because the test indexes them by glyph.
struct RichCase {
    const char* name;
    const char* text;
    const char* shown;          // the characters drawn, spaces left out
    std::vector<bool> bold;     // per glyph drawn
    std::vector<float> sizes;   // per glyph drawn
    std::vector<int> coloured;  // per glyph: 0 the label's colour, 1 red, 2 green
};

// Size 32 is the default, as the test sets none. Closing an inner tag brings back what was in
// force around it: in "nested", d returns to 32 but stays bold and green. The unrecognised cases
// spell out 16 visible characters, tag included; their vectors use parentheses to get 16 equal
// entries, where braces would list two elements. A stray closing tag vanishes, and an unclosed one
// lasts to the end of the text.
const RichCase kRichCases[] = {
    {"bold",
     "<b>Stop</b> go",
     "Stopgo",
     {1, 1, 1, 1, 0, 0},
     {32, 32, 32, 32, 32, 32},
     {0, 0, 0, 0, 0, 0}},
    {"colour", "<color=#ff0000>ab</color>c", "abc", {0, 0, 0}, {32, 32, 32}, {1, 1, 0}},
    {"size", "<size=60>Ab</size>c", "Abc", {0, 0, 0}, {60, 60, 32}, {0, 0, 0}},
    {"nested",
     "<b>a<color=#00ff00>b<size=10>c</size>d</color></b>e",
     "abcde",
     {1, 1, 1, 1, 0},
     {32, 32, 10, 32, 32},
     {0, 2, 2, 2, 0}},
    {"unknown tags are shown", "<blink>x</blink>", "<blink>x</blink>", std::vector<bool>(16, false),
     std::vector<float>(16, 32), std::vector<int>(16, 0)},
    {"a bad colour is shown", "<color=#zz0000>x", "<color=#zz0000>x", std::vector<bool>(16, false),
     std::vector<float>(16, 32), std::vector<int>(16, 0)},
    {"unclosed and stray tags", "</b>a<b>b", "ab", {0, 1}, {32, 32}, {0, 0}},
};

// Takes SetUp and Layout from TextTest and adds the parameter, so each case runs with the fonts
// loaded.
class RichTextTest : public TextTest, public testing::WithParamInterface<RichCase> {};

TEST_P(RichTextTest, ReadsTheTags) {
    const RichCase& c = GetParam();
    TextSettings settings;
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    const TextLayout layout = Layout(c.text, settings);
    const std::vector<uint32_t> shown = Codepoints(c.shown);
    // Has to stop the test on a mismatch, since the loop below indexes the glyphs by the expected
    // length.
    ASSERT_EQ(layout.glyphs().size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const LaidGlyph& g = layout.glyphs()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(g.codepoint, shown[i]);
        EXPECT_EQ(g.bold, c.bold[i]);
        EXPECT_FLOAT_EQ(g.size, c.sizes[i]);
        EXPECT_EQ(g.customColor, c.coloured[i] != 0);
        if (c.coloured[i] == 1) {
            EXPECT_EQ(g.color, glm::vec4(1, 0, 0, 1));
        } else if (c.coloured[i] == 2) {
            EXPECT_EQ(g.color, glm::vec4(0, 1, 0, 1));
        }
    }
}

// GoogleTest allows only letters, digits and underscores in a case name and wants each name to be
// unique. "a bad colour is shown" becomes "a_bad_colour_is_shown"; two names that differ only in
// punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Tags, RichTextTest, testing::ValuesIn(kRichCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
});

TEST_F(TextTest, BoldIsWiderAndPlainTextIgnoresTagsWhenRichTextIsOff) {
    TextSettings settings;
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    const float plain = Layout("Uwaga", settings).size().x;
    const float bold = Layout("<b>Uwaga</b>", settings).size().x;
    EXPECT_GT(bold, plain);
    // Measured with the bold face's own metrics, so a regular face merely drawn thicker would not
    // pass.
    EXPECT_NEAR(bold, MeasuredByFont("Uwaga", 32.0f, true), 0.01f);
    settings.richText = false;
    // With tags off every character is drawn: 3 for the opening tag, 5 for the word and 4 for the
    // closing tag.
    EXPECT_EQ(Layout("<b>Uwaga</b>", settings).glyphs().size(), 12u);
}

TEST_F(TextTest, DecodesUtf8AndReplacesBrokenSequences) {
    // Covers sequences of one, two, three and four bytes in a single string.
    EXPECT_EQ(Codepoints("aż€😀"), (std::vector<uint32_t>{'a', 0x17C, 0x20AC, 0x1F600}));
    // A lead byte with nothing after it still yields one replacement character and does not read
    // past the end.
    EXPECT_EQ(Codepoints("\xC5"), (std::vector<uint32_t>{0xFFFD}));
    EXPECT_EQ(Codepoints("\xC0\xAF"), (std::vector<uint32_t>{0xFFFD}));  // overlong '/'
    // Only the bad byte is replaced and the x after it survives. As x is not a hex digit, the
    // escape ends before it.
    EXPECT_EQ(Codepoints("\xFFx"), (std::vector<uint32_t>{0xFFFD, 'x'}));
}

TEST_F(TextTest, LabelDrawsTagColoursWithItsOwnAlphaAndRelaysOutOnlyWhenChanged) {
    ui_test::UiWorld world;
    platform::RectTransform& rect =
        world.Rect("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 100});
    auto& label = rect.gameObject().AddComponent<platform::Text>();
    label.SetFontSize(40.0f);
    label.SetColor({1, 1, 1, 0.5f});
    label.SetText("<color=#ff0000>A</color>B");
    platform::UiDrawList list;
    platform::BuildUiDrawList(world.scene, 1920, 1080, list);
    // Four vertices a glyph: A takes 0 to 3 and B takes 4 to 7.
    ASSERT_EQ(list.vertices.size(), 8u);
    // The tag supplies red, green and blue while the label's alpha of 0.5 still applies, so fading
    // a label fades its tagged parts too.
    EXPECT_EQ(list.vertices[0].color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(list.vertices[4].color, glm::vec4(1, 1, 1, 0.5f));
    // Both glyphs come from the same atlas texture, so they share one draw command despite their
    // different colours.
    EXPECT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].textureId, UiAssets::Instance().glyphAtlas()->texture().id);
    // Both glyphs sit inside the label's rectangle: 560..1360 across, 490..590 down.
    for (const auto& v : list.vertices) {
        EXPECT_GE(v.position.x, 560.0f);
        EXPECT_LE(v.position.x, 1360.0f);
        EXPECT_GE(v.position.y, 490.0f);
        EXPECT_LE(v.position.y, 590.0f);
    }
    const glm::vec2 before = list.vertices[0].position;
    // Setting the same text again must leave the first vertex exactly where it was.
    label.SetText("<color=#ff0000>A</color>B");
    platform::BuildUiDrawList(world.scene, 1920, 1080, list);
    EXPECT_EQ(list.vertices[0].position, before);
    // At twice the pixels the glyphs are twice as far from the label's corner.
    platform::BuildUiDrawList(world.scene, 3840, 2160, list);
    // The label is now 1600 pixels wide around x = 1920, so its left edge lies at 1120 instead of
    // 560. Distances from that edge double, to within 1.5 pixels.
    EXPECT_NEAR(list.vertices[0].position.x - 1120.0f, (before.x - 560.0f) * 2.0f, 1.5f);
    EXPECT_GT(label.preferredWidth(), 40.0f);
    EXPECT_NEAR(label.preferredHeight(), UiAssets::Instance().regularFont()->LineHeight(40.0f),
                0.01f);
}

TEST_F(TextTest, AFullAtlasStartsAfreshAndLabelsDrawAgain) {
    ui_test::UiWorld world;
    platform::RectTransform& rect =
        world.Rect("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 100});
    auto& label = rect.gameObject().AddComponent<platform::Text>();
    label.SetText("Łódź");
    // The digits appear nowhere in the label, so finding 7 in the atlas below is the work of this
    // call. It is looked up at 32, the label's default size.
    world.canvas->PrewarmGlyphs("0123456789");
    platform::GlyphAtlas& atlas = *UiAssets::Instance().glyphAtlas();
    EXPECT_TRUE(atlas.Contains(UiAssets::kRegularFontId, '7', 32));
    platform::UiDrawList list;
    platform::BuildUiDrawList(world.scene, 1920, 1080, list);
    ASSERT_EQ(list.vertices.size(), 16u);
    // Huge glyphs fill the atlas; the next frame clears it and the label is drawn again.
    atlas.Prewarm(*UiAssets::Instance().regularFont(), UiAssets::kRegularFontId, 0x41, 0x17F, 300);
    const uint32_t generation = atlas.generation();
    // Size 301 was never prewarmed, so no stored glyph can answer the request. A null result shows
    // that there is no room left for a new one.
    EXPECT_EQ(atlas.Get(*UiAssets::Instance().regularFont(), UiAssets::kRegularFontId, 0x141, 301),
              nullptr);
    platform::BuildUiDrawList(world.scene, 1920, 1080, list);
    // Exactly one step: the failed Get and the rebuild together clear the atlas once. The same
    // build also draws the label in full, four glyphs with four vertices each, so no frame goes
    // without text.
    EXPECT_EQ(atlas.generation(), generation + 1);
    EXPECT_EQ(list.vertices.size(), 16u);
    EXPECT_TRUE(atlas.Contains(UiAssets::kRegularFontId, 0x141, 32));  // Ł
}

}  // namespace
