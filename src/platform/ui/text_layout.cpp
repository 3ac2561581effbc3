/*
 * Turns UTF-8 text with optional markup into positioned glyphs. Build runs three passes in a fixed
 * order: Decode strips the tags and gives each character its style, BreakLines cuts the characters
 * into lines and has FinishLine place their glyphs from x = 0, and Align moves the lines to their
 * place in the box and drops those that do not fit. Pens are measured from the box's top-left
 * corner, with y growing downwards. The passes share member buffers that Build and Decode clear,
 * so one object can be reused for many texts.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <array>

#include "platform/number_text.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_color.h"

namespace platform {

namespace {

// The Unicode replacement character, which stands in for bytes that are not valid UTF-8.
constexpr uint32_t kReplacement = 0xFFFD;

struct NamedColor {
    std::string_view name;
    glm::vec4 color;
};

// Names match exactly and in lower case. Here "green" is the half-bright one; full green is
// "lime".
constexpr std::array<NamedColor, 12> kNamedColors{{
    {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
    {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
    {"cyan", {0.0f, 1.0f, 1.0f, 1.0f}},
    {"green", {0.0f, 0.5f, 0.0f, 1.0f}},
    {"grey", {0.5f, 0.5f, 0.5f, 1.0f}},
    {"lime", {0.0f, 1.0f, 0.0f, 1.0f}},
    {"magenta", {1.0f, 0.0f, 1.0f, 1.0f}},
    {"orange", {1.0f, 0.65f, 0.0f, 1.0f}},
    {"purple", {0.5f, 0.0f, 0.5f, 1.0f}},
    {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
    {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
}};

// Strips one pair of matching quotes. A value with a quote at one end only, or two different ones,
// is returned unchanged and then fails to parse as a colour or size.
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Without a bold face bold text is drawn in the regular one, which is why Build insists only on
// the regular font.
const Font* FontOf(bool bold, const TextFonts& fonts) {
    return bold && fonts.bold != nullptr ? fonts.bold : fonts.regular;
}

}  // namespace

// Reads one code point at index, which must be inside the text, and moves index past it. The bytes
// E2 82 AC give 2, then 0x82, then 0x20AC. A broken sequence moves index by a single byte, so the
// bytes after it are looked at afresh and a valid character among them is not lost.
uint32_t TextLayout::DecodeUtf8(std::string_view text, size_t& index) {
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
    const uint8_t lead = byte(index);
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    size_t length;
    uint32_t codepoint;
    uint32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codepoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codepoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codepoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++index;
        return kReplacement;
    }
    if (index + length > text.size()) {
        ++index;
        return kReplacement;
    }
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = byte(index + i);
        if ((next & 0xC0) != 0x80) {
            ++index;
            return kReplacement;
        }
        codepoint = (codepoint << 6) | (next & 0x3F);
    }
    index += length;
    // Rejects values written in more bytes than they need (C0 80 would give 0, below the minimum
    // of 0x80), surrogates and values past the end of Unicode. The sequence was well formed, so it
    // is skipped whole and yields one replacement.
    if (codepoint < minimum || codepoint > 0x10FFFF ||
        (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
        return kReplacement;
    }
    return codepoint;
}

// Applies one tag, given without its angle brackets, to the running style. Returning false tells
// Decode to show the tag as ordinary text, which happens to unknown tags and to bad colour or size
// values.
bool TextLayout::ReadTag(std::string_view tag) {
    if (tag == "b") {
        // A depth instead of a flag, so closing an inner bold tag leaves the outer one in force.
        ++boldDepth_;
        return true;
    }
    if (tag == "/b") {
        boldDepth_ = std::max(0, boldDepth_ - 1);
        return true;
    }
    // There is no italic face: italics are accepted and drawn upright.
    if (tag == "i" || tag == "/i") {
        return true;
    }
    if (tag == "/color") {
        // The bottom entry is the label's own colour and must stay, since Decode reads the top of
        // the stack for each character. The size stack keeps its bottom entry for the same reason.
        if (colorStack_.size() > 1) {
            colorStack_.pop_back();
        }
        return true;
    }
    if (tag == "/size") {
        if (sizeStack_.size() > 1) {
            sizeStack_.pop_back();
        }
        return true;
    }
    if (tag.starts_with("color=")) {
        const std::string_view value = Unquoted(tag.substr(6));
        glm::vec4 color(1.0f);
        if (ParseHexColor(value, color)) {
            colorStack_.push_back({color, true});
            return true;
        }
        for (const NamedColor& named : kNamedColors) {
            if (named.name == value) {
                colorStack_.push_back({named.color, true});
                return true;
            }
        }
        return false;
    }
    if (tag.starts_with("size=")) {
        const std::string_view value = Unquoted(tag.substr(5));
        float size = 0.0f;
        if (!ParseFloat(value, size) || size <= 0.0f) {
            return false;
        }
        // Tagged sizes grow with the label's factor like its base size: 20 at a factor of 1.25
        // becomes 25.
        sizeStack_.push_back(size * sizeScale_);
        return true;
    }
    return false;
}

void TextLayout::Decode(std::string_view text, const TextSettings& settings) {
    chars_.clear();
    sizeStack_.clear();
    colorStack_.clear();
    sizeScale_ = settings.sizeScale;
    sizeStack_.push_back(settings.fontSize * sizeScale_);
    colorStack_.push_back({glm::vec4(1.0f), false});
    boldDepth_ = settings.fontStyle == FontStyle::Bold ? 1 : 0;
    size_t index = 0;
    while (index < text.size()) {
        // An opening bracket with no closing one, or around something ReadTag refuses, falls
        // through and is drawn, so "a < b" keeps its sign.
        if (settings.richText && text[index] == '<') {
            const size_t close = text.find('>', index + 1);
            if (close != std::string_view::npos &&
                ReadTag(text.substr(index + 1, close - index - 1))) {
                index = close + 1;
                continue;
            }
        }
        const uint32_t codepoint = DecodeUtf8(text, index);
        // Dropping carriage returns makes a Windows line ending break the line once, at its line
        // feed.
        if (codepoint == '\r') {
            continue;
        }
        const ColorEntry& color = colorStack_.back();
        chars_.push_back(
            StyledChar{codepoint, sizeStack_.back(), color.color, boldDepth_ > 0, color.custom});
    }
}

// The width character i adds to its line. Kerning applies only between neighbours of the same face
// and size, and not to the first character of a line. FinishLine sums widths by the same rules; if
// the two differed, lines would be broken at another width than they are drawn with.
float TextLayout::Advance(uint32_t index, uint32_t lineStart, const TextFonts& fonts) const {
    const StyledChar& c = chars_[index];
    const Font* font = FontOf(c.bold, fonts);
    float advance = font->Advance(c.codepoint, c.size);
    if (index > lineStart) {
        const StyledChar& previous = chars_[index - 1];
        if (previous.bold == c.bold && previous.size == c.size) {
            advance += font->Kerning(previous.codepoint, c.codepoint, c.size);
        }
    }
    return advance;
}

// Places characters first up to, but not including, end as one line. The tallest character sets
// the line's ascent and height, so one large word makes room for itself. lines_ and lineAscents_
// grow together and share their index.
void TextLayout::FinishLine(uint32_t first, uint32_t end, const TextSettings& settings,
                            const TextFonts& fonts) {
    LaidLine line;
    line.firstGlyph = static_cast<uint32_t>(glyphs_.size());
    float ascent = 0.0f;
    float height = 0.0f;
    float x = 0.0f;
    float inkEnd = 0.0f;
    for (uint32_t i = first; i < end; ++i) {
        const StyledChar& c = chars_[i];
        const Font* font = FontOf(c.bold, fonts);
        ascent = std::max(ascent, font->Ascent(c.size));
        height = std::max(height, font->LineHeight(c.size));
        if (i > first) {
            const StyledChar& previous = chars_[i - 1];
            if (previous.bold == c.bold && previous.size == c.size) {
                x += font->Kerning(previous.codepoint, c.codepoint, c.size);
            }
        }
        // Spaces move the pen but leave no glyph and do not extend inkEnd. Trailing spaces
        // therefore do not count in the width, and centred or right-aligned lines sit by their
        // visible end.
        if (c.codepoint != ' ') {
            glyphs_.push_back(
                LaidGlyph{c.codepoint, c.size, glm::vec2(x, 0.0f), c.color, c.bold, c.customColor});
        }
        x += font->Advance(c.codepoint, c.size);
        if (c.codepoint != ' ') {
            inkEnd = x;
        }
    }
    // An empty line has no character to measure, so it takes the height of the label's base style
    // and a blank line still takes up room.
    if (end == first) {
        const Font* font = FontOf(settings.fontStyle == FontStyle::Bold, fonts);
        ascent = font->Ascent(settings.fontSize * settings.sizeScale);
        height = font->LineHeight(settings.fontSize * settings.sizeScale);
    }
    line.glyphCount = static_cast<uint32_t>(glyphs_.size()) - line.firstGlyph;
    line.width = inkEnd;
    // Spacing scales the distance to the next line but not the ascent, so the first baseline of
    // top-aligned text stays put.
    line.height = height * settings.lineSpacing;
    lines_.push_back(line);
    lineAscents_.push_back(ascent);
}

// Fills each line as far as it goes and breaks at the last space, or inside a word that has none
// before it. With characters 10 wide and a limit of 50, "abc def" overflows at the e: the first
// line is "abc", the space is dropped, and d and e start the next line at x = 20.
void TextLayout::BreakLines(const TextSettings& settings, const TextFonts& fonts) {
    const bool wrap =
        settings.horizontalOverflow == HorizontalWrapMode::Wrap && settings.extents.x > 0.0f;
    const float limit = settings.extents.x;
    const uint32_t count = static_cast<uint32_t>(chars_.size());
    uint32_t lineStart = 0;
    float x = 0.0f;
    bool haveBreak = false;
    uint32_t lastSpace = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t codepoint = chars_[i].codepoint;
        if (codepoint == '\n') {
            FinishLine(lineStart, i, settings, fonts);
            lineStart = i + 1;
            x = 0.0f;
            haveBreak = false;
            continue;
        }
        const float advance = Advance(i, lineStart, fonts);
        // A space never causes a break, so it may hang past the edge. Requiring i > lineStart
        // leaves at least one character on each line, even in a box narrower than a glyph. The
        // small allowance keeps rounding from wrapping text that exactly fills the box.
        if (wrap && codepoint != ' ' && i > lineStart && x + advance > limit + 0.001f) {
            if (haveBreak) {
                FinishLine(lineStart, lastSpace, settings, fonts);
                lineStart = lastSpace + 1;
            } else {
                FinishLine(lineStart, i, settings, fonts);
                lineStart = i;
            }
            haveBreak = false;
            x = 0.0f;
            // The characters carried over are summed again because the first of them has lost its
            // kerning with the character before it.
            for (uint32_t j = lineStart; j < i; ++j) {
                x += Advance(j, lineStart, fonts);
            }
            x += Advance(i, lineStart, fonts);
            continue;
        }
        x += advance;
        if (codepoint == ' ') {
            haveBreak = true;
            lastSpace = i;
        }
    }
    // The rest always forms a line, so empty text still has the height of one line and a trailing
    // newline adds an empty one.
    FinishLine(lineStart, count, settings, fonts);
}

void TextLayout::Align(const TextSettings& settings) {
    const float inRect = settings.extents.y + 0.01f;
    float total = 0.0f;
    float visibleHeight = 0.0f;
    float widest = 0.0f;
    visibleLines_ = 0;
    const bool truncate = settings.verticalOverflow == VerticalWrapMode::Truncate;
    for (const LaidLine& line : lines_) {
        total += line.height;
        widest = std::max(widest, line.width);
        // Lines are kept from the top while their running total fits the box, with a hundredth to
        // spare for rounding. A first line taller than the box leaves nothing visible.
        if (!truncate || total <= inRect) {
            visibleHeight = total;
            ++visibleLines_;
        }
    }
    // The size covers the hidden lines too, which lets a caller see that the text did not fit.
    size_ = glm::vec2(widest, total);
    // The alignment values are taken as three rows of three, top to bottom and left to right.
    // Value 5 gives column 2, a share of 1 (right), and row 1, a share of 0.5 (middle).
    const int32_t anchor = static_cast<int32_t>(settings.alignment);
    const float columnShare = static_cast<float>(anchor % 3) * 0.5f;
    const float rowShare = static_cast<float>(anchor / 3) * 0.5f;
    // Only the visible lines are aligned: 40 units of them in a box of 100 start at 30 when
    // centred. Overflowing text gives a negative top and sticks out evenly at both ends.
    float top = (settings.extents.y - visibleHeight) * rowShare;
    for (uint32_t l = 0; l < lines_.size(); ++l) {
        const LaidLine& line = lines_[l];
        const float left = (settings.extents.x - line.width) * columnShare;
        const float baseline = top + lineAscents_[l];
        for (uint32_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
            glyphs_[g].pen.x += left;
            glyphs_[g].pen.y = baseline;
        }
        top += line.height;
    }
    if (visibleLines_ < lines_.size()) {
        const LaidLine& firstHidden = lines_[visibleLines_];
        // Glyphs are stored line by line, so cutting at the first hidden line removes all the
        // hidden ones. The entries in lines_ stay; visibleLines_ tells how many of them still have
        // their glyphs.
        glyphs_.resize(firstHidden.firstGlyph);
    }
}

void TextLayout::Build(std::string_view text, const TextSettings& settings,
                       const TextFonts& fonts) {
    glyphs_.clear();
    lines_.clear();
    lineAscents_.clear();
    visibleLines_ = 0;
    size_ = glm::vec2(0.0f);
    // Every later pass measures with the regular font as its fallback, so without it the result is
    // left empty.
    if (fonts.regular == nullptr) {
        return;
    }
    Decode(text, settings);
    BreakLines(settings, fonts);
    Align(settings);
}

}  // namespace platform
