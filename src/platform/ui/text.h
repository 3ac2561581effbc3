#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"

namespace platform {

// A text label in DejaVu Sans. Rich text (on by default) understands <b>, <color=#rrggbb>
// and <size=n>. Sizes are in canvas units; the glyphs are rasterised at the size they end
// up on screen, so text stays sharp at any window size. Labels do not catch touches unless
// asked to (raycastTarget), so they never cover the button they sit on or one beside it.
class Text : public Graphic {
public:
    Text();

    const std::string& text() const { return text_; }
    // Setting the same text again does nothing, so a label can be refreshed every frame.
    void SetText(std::string_view text);
    float fontSize() const { return settings_.fontSize; }
    void SetFontSize(float size);
    FontStyle fontStyle() const { return settings_.fontStyle; }
    void SetFontStyle(FontStyle style);
    TextAnchor alignment() const { return settings_.alignment; }
    void SetAlignment(TextAnchor alignment);
    HorizontalWrapMode horizontalOverflow() const { return settings_.horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return settings_.verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    bool supportRichText() const { return settings_.richText; }
    void SetSupportRichText(bool rich);
    float lineSpacing() const { return settings_.lineSpacing; }
    void SetLineSpacing(float spacing);

    // The player's text size, as a factor of every label's authored size (1, 1.25, 1.5). A
    // label grows by it as far as its box lets it, and never shrinks below its authored size,
    // so a layout that holds its texts at 1 holds them at every factor.
    static void SetSizeScale(float scale);
    static float sizeScale();
    // The factor this label is drawn at, after fitting it to its box.
    float shownScale() const { return shownScale_; }

    // Width of the text on one line (only forced line breaks), in canvas units.
    float preferredWidth() const;
    // Height of the text wrapped to the rectangle's current width.
    float preferredHeight() const;
    // The layout for the rectangle's current size.
    const TextLayout& layout();

    void Populate(UiMeshWriter& writer, const UiPlacement& placement) override;
    void ReadFields(FieldReader& fields) override;

private:
    struct GlyphQuad {
        glm::vec2 topLeft;  // pixels from the rectangle's top-left corner
        glm::vec2 bottomRight;
        glm::vec4 uv;
        glm::vec4 color;
        bool customColor;
    };

    void Changed() { layoutStale_ = true; }
    void EnsureLayout(glm::vec2 extents);
    float FitScale(glm::vec2 extents) const;
    void BuildQuads(glm::vec2 pixelsPerUnit);

    std::string text_;
    TextSettings settings_;
    TextLayout layout_;
    mutable TextLayout measure_;
    std::vector<GlyphQuad> quads_;
    glm::vec2 layoutExtents_{-1.0f};
    uint64_t layoutVersion_ = 0;
    uint64_t quadsLayoutVersion_ = ~uint64_t{0};
    glm::vec2 quadsPixelsPerUnit_{0.0f};
    uint32_t quadsAtlasGeneration_ = 0;
    uint32_t layoutScaleGeneration_ = 0;
    float shownScale_ = 1.0f;
    bool layoutStale_ = true;
};

}  // namespace platform
