#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace platform {

class Font;

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class HorizontalWrapMode : uint8_t { Wrap, Overflow };
enum class VerticalWrapMode : uint8_t { Truncate, Overflow };
enum class FontStyle : uint8_t { Normal, Bold };

struct TextFonts {
    const Font* regular = nullptr;
    const Font* bold = nullptr;
};

struct TextSettings {
    float fontSize = 32.0f;
    FontStyle fontStyle = FontStyle::Normal;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    glm::vec2 extents{0.0f};  // the rectangle the text is laid out in
    float sizeScale = 1.0f;   // multiplies the font size and every <size> tag
};

// One placed character. Positions are from the rectangle's top-left corner, y down, in the
// same units as the font size.
struct LaidGlyph {
    uint32_t codepoint = 0;
    float size = 0.0f;
    glm::vec2 pen{0.0f};  // on the baseline
    glm::vec4 color{1.0f};
    bool bold = false;
    bool customColor = false;  // coloured by a <color> tag rather than by the label
};

struct LaidLine {
    uint32_t firstGlyph = 0;
    uint32_t glyphCount = 0;
    float width = 0.0f;  // without trailing spaces
    float height = 0.0f;
};

// Lays out UTF-8 text: decodes it, reads the rich-text tags <b>, <color=#rrggbb[aa]> and
// <size=n> (and their closing tags; anything else is shown as written), wraps lines at spaces
// (or inside a word too long for a line), and aligns the lines in the rectangle. Storage is
// kept between calls, so laying out again allocates only when a text outgrows it.
class TextLayout {
public:
    void Build(std::string_view text, const TextSettings& settings, const TextFonts& fonts);

    const std::vector<LaidGlyph>& glyphs() const { return glyphs_; }
    const std::vector<LaidLine>& lines() const { return lines_; }
    // Lines kept after vertical truncation.
    uint32_t visibleLineCount() const { return visibleLines_; }
    // The laid-out block: widest line and total height of all lines, truncated or not.
    glm::vec2 size() const { return size_; }

    static uint32_t DecodeUtf8(std::string_view text, size_t& index);

private:
    struct StyledChar {
        uint32_t codepoint;
        float size;
        glm::vec4 color;
        bool bold;
        bool customColor;
    };
    struct ColorEntry {
        glm::vec4 color;
        bool custom;
    };

    void Decode(std::string_view text, const TextSettings& settings);
    bool ReadTag(std::string_view tag);
    void BreakLines(const TextSettings& settings, const TextFonts& fonts);
    void FinishLine(uint32_t first, uint32_t end, const TextSettings& settings,
                    const TextFonts& fonts);
    void Align(const TextSettings& settings);
    float Advance(uint32_t index, uint32_t lineStart, const TextFonts& fonts) const;

    std::vector<StyledChar> chars_;
    std::vector<float> sizeStack_;
    std::vector<ColorEntry> colorStack_;
    int32_t boldDepth_ = 0;
    float sizeScale_ = 1.0f;
    std::vector<LaidGlyph> glyphs_;
    std::vector<LaidLine> lines_;
    std::vector<float> lineAscents_;
    uint32_t visibleLines_ = 0;
    glm::vec2 size_{0.0f};
};

}  // namespace platform
