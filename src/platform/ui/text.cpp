/*
 * Draws a label in three cached stages: text and settings become a layout in canvas units, the
 * layout becomes glyph quads in pixels, and Populate places and colours the quads. Setters only
 * mark the layout stale; the work waits until Populate or layout() asks for it. Version and
 * generation counters tell each stage when the one before it, the glyph atlas or the shared size
 * factor has changed. FitScale decides how much of that factor a label can take in its box.
 */
#include "platform/ui/text.h"

#include <cmath>

#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_mesh_writer.h"

namespace platform {

namespace {

float gSizeScale = 1.0f;
// Counts changes of the factor. Each label compares it with the count it was last laid out at, so
// labels need not be registered or told.
uint32_t gSizeScaleGeneration = 0;
// Laying out keeps a line only while it fits its box to a hundredth, so the fit does not lean
// on the hair's breadth the overflow check allows.
constexpr float kFitTolerance = 0.0f;
// Each step halves the search range, so six narrow 1 to 1.5 down to less than 0.008.
constexpr int32_t kFitSteps = 6;

}  // namespace

void Text::SetSizeScale(float scale) {
    // Zero, negative and NaN factors fail the first test and leave the current one in force.
    if (scale > 0.0f && scale != gSizeScale) {
        gSizeScale = scale;
        ++gSizeScaleGeneration;
    }
}

float Text::sizeScale() {
    return gSizeScale;
}

Text::Text() {
    SetRaycastTarget(false);
    // Room for a line of play's changing texts (a distance, a hint), so setting one allocates
    // nothing; a longer text grows it once.
    constexpr size_t kTextRoom = 96;
    text_.reserve(kTextRoom);
}

void Text::SetText(std::string_view text) {
    if (text_ != text) {
        text_.assign(text);
        Changed();
    }
}

void Text::SetFontSize(float size) {
    if (settings_.fontSize != size) {
        settings_.fontSize = size;
        Changed();
    }
}

void Text::SetFontStyle(FontStyle style) {
    if (settings_.fontStyle != style) {
        settings_.fontStyle = style;
        Changed();
    }
}

void Text::SetAlignment(TextAnchor alignment) {
    if (settings_.alignment != alignment) {
        settings_.alignment = alignment;
        Changed();
    }
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (settings_.horizontalOverflow != mode) {
        settings_.horizontalOverflow = mode;
        Changed();
    }
}

void Text::SetVerticalOverflow(VerticalWrapMode mode) {
    if (settings_.verticalOverflow != mode) {
        settings_.verticalOverflow = mode;
        Changed();
    }
}

void Text::SetSupportRichText(bool rich) {
    if (settings_.richText != rich) {
        settings_.richText = rich;
        Changed();
    }
}

void Text::SetLineSpacing(float spacing) {
    if (settings_.lineSpacing != spacing) {
        settings_.lineSpacing = spacing;
        Changed();
    }
}

// Tries the full factor first, then searches by halving between 1 and that factor, measuring the
// text at each try. Factors of 1 or less are returned without a fit test, since fitting only
// limits growth. The measuring goes through measure_, so layout_ and the quads built from it stay
// untouched.
float Text::FitScale(glm::vec2 extents) const {
    const float wanted = gSizeScale;
    if (wanted <= 1.0f || text_.empty()) {
        return wanted;
    }
    const bool wraps = settings_.horizontalOverflow == HorizontalWrapMode::Wrap;
    TextSettings settings = settings_;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    // Only size() is read from these builds, and it counts all lines whatever the box's height, so
    // the height can be 0 here.
    settings.extents = glm::vec2(wraps ? extents.x : 0.0f, 0.0f);
    const TextFonts fonts = UiAssets::Instance().fonts();
    // A line taller than a truncating box is not drawn at all, so a single line must keep to
    // the box's height as well as to its width.
    const bool truncates = settings_.verticalOverflow == VerticalWrapMode::Truncate;
    const auto fits = [&](float scale) {
        settings.sizeScale = scale;
        measure_.Build(text_, settings, fonts);
        const bool heightFits = measure_.size().y <= extents.y + kFitTolerance;
        // Wrapped text is already broken to the width, so its total height decides. Unwrapped text
        // must fit in width, and in height only if it would be truncated.
        return wraps ? heightFits
                     : measure_.size().x <= extents.x + kFitTolerance && (!truncates || heightFits);
    };
    if (fits(wanted)) {
        return wanted;
    }
    // low is the largest factor known to fit, or 1, which is accepted untested; high is one known
    // not to fit. With 1.5 wanted the first try is 1.25: a fit moves the next try to 1.375, a miss
    // to 1.125. Returning low therefore never returns a factor that failed.
    float low = 1.0f;
    float high = wanted;
    for (int32_t step = 0; step < kFitSteps; ++step) {
        const float middle = 0.5f * (low + high);
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

// The factor is fitted to the real box with the label's own wrap mode before wrapping is turned
// off, so the width is measured at the size the label is drawn at.
float Text::preferredWidth() const {
    TextSettings settings = settings_;
    const RectTransform* rect = rectTransform();
    settings.sizeScale = FitScale(rect != nullptr ? rect->size() : glm::vec2(0.0f));
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.extents = glm::vec2(0.0f);
    measure_.Build(text_, settings, UiAssets::Instance().fonts());
    return measure_.size().x;
}

float Text::preferredHeight() const {
    TextSettings settings = settings_;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    const RectTransform* rect = rectTransform();
    settings.sizeScale = FitScale(rect != nullptr ? rect->size() : glm::vec2(0.0f));
    // Keeping the width and the label's wrap mode gives the same line breaks as the drawn layout.
    // Without a rectangle the width is 0, which turns wrapping off.
    settings.extents = glm::vec2(rect != nullptr ? rect->size().x : 0.0f, 0.0f);
    measure_.Build(text_, settings, UiAssets::Instance().fonts());
    return measure_.size().y;
}

const TextLayout& Text::layout() {
    const RectTransform* rect = rectTransform();
    EnsureLayout(rect != nullptr ? rect->size() : glm::vec2(0.0f));
    return layout_;
}

// Rebuilds the layout only after a change of text or settings, of the box, or of the shared
// factor. The new layoutVersion_ is what makes Populate rebuild the quads, so a rebuild here must
// always raise it.
void Text::EnsureLayout(glm::vec2 extents) {
    if (!layoutStale_ && extents == layoutExtents_ &&
        layoutScaleGeneration_ == gSizeScaleGeneration) {
        return;
    }
    shownScale_ = FitScale(extents);
    settings_.sizeScale = shownScale_;
    layoutScaleGeneration_ = gSizeScaleGeneration;
    settings_.extents = extents;
    layout_.Build(text_, settings_, UiAssets::Instance().fonts());
    layoutExtents_ = extents;
    layoutStale_ = false;
    ++layoutVersion_;
}

void Text::BuildQuads(glm::vec2 pixelsPerUnit) {
    quads_.clear();
    UiAssets& assets = UiAssets::Instance();
    GlyphAtlas* atlas = assets.glyphAtlas();
    const TextFonts fonts = assets.fonts();
    for (const LaidGlyph& glyph : layout_.glyphs()) {
        const Font* font = glyph.bold && fonts.bold != nullptr ? fonts.bold : fonts.regular;
        const float exact = glyph.size * pixelsPerUnit.y;
        // The atlas is asked for whole pixel sizes: an exact size of 14.4 takes the 14 pixel
        // bitmap and stretches it by about 1.029. The lower bound of 1 keeps tiny text from
        // dividing by zero below.
        const int32_t pixelSize = std::max(1, static_cast<int32_t>(std::lround(exact)));
        const GlyphEntry* entry = atlas->Get(*font, assets.FontIdOf(glyph.bold && fonts.bold),
                                             glyph.codepoint, pixelSize);
        // Glyphs without a bitmap need no quad; the pens of the others are already set by the
        // layout.
        if (entry == nullptr || entry->size.x <= 0.0f) {
            continue;
        }
        // The bitmap is drawn at its own pixel size, stretched by what rounding the size took.
        const glm::vec2 stretch(
            exact / static_cast<float>(pixelSize) * pixelsPerUnit.x / pixelsPerUnit.y,
            exact / static_cast<float>(pixelSize));
        // The pen is snapped to whole pixels, as is the scaled bitmap offset below, so each quad's
        // top-left corner falls on the pixel grid.
        const glm::vec2 pen(std::round(glyph.pen.x * pixelsPerUnit.x),
                            std::round(glyph.pen.y * pixelsPerUnit.y));
        const glm::vec2 topLeft = pen + glm::round(entry->offset * stretch);
        quads_.push_back(GlyphQuad{topLeft, topLeft + entry->size * stretch, entry->uv, glyph.color,
                                   glyph.customColor});
    }
    // These three stamps record what the quads were built from; Populate reuses the quads while
    // all of them still match.
    quadsLayoutVersion_ = layoutVersion_;
    quadsPixelsPerUnit_ = pixelsPerUnit;
    quadsAtlasGeneration_ = atlas->generation();
}

void Text::Populate(UiMeshWriter& writer, const UiPlacement& placement) {
    UiAssets& assets = UiAssets::Instance();
    GlyphAtlas* atlas = assets.glyphAtlas();
    if (atlas == nullptr) {
        return;
    }
    EnsureLayout(placement.size);
    // A mirrored placement has a negative scale, so its size is taken without the sign. An axis at
    // zero has nothing to draw and would break the divisions in BuildQuads.
    const glm::vec2 pixelsPerUnit = glm::abs(placement.scale) * writer.scaleFactor();
    if (pixelsPerUnit.x <= 0.0f || pixelsPerUnit.y <= 0.0f) {
        return;
    }
    if (quadsLayoutVersion_ != layoutVersion_ || quadsPixelsPerUnit_ != pixelsPerUnit ||
        quadsAtlasGeneration_ != atlas->generation()) {
        BuildQuads(pixelsPerUnit);
    }
    const UiRect rect = placement.rect();
    // Quads are stored relative to the top-left corner, so moving a label only changes this
    // origin. Rounding it keeps the glyphs on whole pixels wherever the label stands.
    const glm::vec2 origin = glm::round(writer.ToPixels(glm::vec2(rect.min.x, rect.max.y)));
    const glm::vec4 base = drawColor();
    const uint32_t textureId = atlas->texture().id;
    for (const GlyphQuad& quad : quads_) {
        // A colour tag replaces the label's colour but still takes the tint, and its alpha is
        // multiplied by the label's, so a tagged word fades with the rest: tag alpha 1 at base
        // alpha 0.5 draws at 0.5.
        const glm::vec4 color =
            quad.customColor
                ? glm::vec4(glm::vec3(quad.color) * glm::vec3(tint()), quad.color.a * base.a)
                : base;
        writer.AddPixelQuad(textureId, origin + quad.topLeft, origin + quad.bottomRight, quad.uv,
                            color);
    }
}

void Text::ReadFields(FieldReader& fields) {
    Graphic::ReadFields(fields);
    std::string text;
    // A missing field keeps the text the label already has instead of clearing it.
    if (fields.Has("text")) {
        fields.Read("text", text);
        SetText(text);
    }
    fields.Read("fontSize", settings_.fontSize);
    fields.ReadEnum("fontStyle", settings_.fontStyle, {"Normal", "Bold"});
    fields.ReadEnum("alignment", settings_.alignment,
                    {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                     "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
    fields.ReadEnum("horizontalOverflow", settings_.horizontalOverflow, {"Wrap", "Overflow"});
    fields.ReadEnum("verticalOverflow", settings_.verticalOverflow, {"Truncate", "Overflow"});
    fields.Read("richText", settings_.richText);
    fields.Read("lineSpacing", settings_.lineSpacing);
    if (settings_.fontSize <= 0.0f) {
        fields.Fail("fontSize", "expected a size above 0");
    }
    // The fields above are written straight into settings_, past the setters, so the layout has to
    // be marked stale here.
    Changed();
}

}  // namespace platform
