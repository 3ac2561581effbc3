#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include <glm/vec4.hpp>

#include "platform/ui/font.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/icon_painter.h"
#include "platform/ui/text_layout.h"

namespace platform {

class ContentLoader;

// Paints many icons into one atlas texture, sharing them out among threads (each icon owns its
// own texels), or takes the atlas kept under UiAssets' cache folder when it was painted from
// the very same recipes.
class IconAtlasPainter {
public:
    // The kept atlas's file name in the cache folder.
    explicit IconAtlasPainter(std::string cacheName);
    ~IconAtlasPainter();
    // Everything the pictures depend on besides the painter: the recipes and their scale.
    void Hash(std::string_view text);
    void Add(IconPainter painter, glm::ivec2 at);
    // Paints (or reads) every icon added and marks the texture changed.
    void Paint(float pixelsPerUnit, UiTexture& texture) const;

private:
    std::string cacheName_;
    uint64_t hash_;
    std::vector<IconPainter> painters_;
    std::vector<glm::ivec2> places_;
};

// The UI's shared assets: the two faces of the font, the glyph atlas and the icon atlas, whose
// sprites are named "icons/<recipe>" in the sprite library.
class UiAssets {
public:
    static constexpr const char* kRegularFontPath = "fonts/DejaVuSans.ttf";
    static constexpr const char* kBoldFontPath = "fonts/DejaVuSans-Bold.ttf";
    static constexpr const char* kIconList = "icons/icons.json";
    static constexpr uint32_t kRegularFontId = 0;
    static constexpr uint32_t kBoldFontId = 1;

    static UiAssets& Instance();

    // Reads the fonts and draws the icons of the loader's content folder. Another call for the
    // same folder does nothing; one for another folder loads that folder's assets in place of
    // these, which stay valid for whatever was laid out or drawn with them. Throws
    // ContentError, and then keeps the assets it had.
    void Load(const ContentLoader& loader);
    // Where the painted icon atlas is kept between starts, remade when missing or when its
    // recipes change; empty (the default) paints it at every start.
    void SetCacheFolder(std::filesystem::path folder) { cacheFolder_ = std::move(folder); }
    const std::filesystem::path& cacheFolder() const { return cacheFolder_; }
    bool loaded() const { return regular_ != nullptr; }

    const Font* regularFont() const { return regular_.get(); }
    const Font* boldFont() const { return bold_.get(); }
    TextFonts fonts() const { return TextFonts{regular_.get(), bold_.get()}; }
    uint32_t FontIdOf(bool bold) const { return bold ? kBoldFontId : kRegularFontId; }

    // Null until loaded.
    GlyphAtlas* glyphAtlas() { return glyphs_.get(); }
    // The texture and texel that untextured widgets draw with (0 and any uv before loading:
    // a draw list's texture 0 is plain white).
    uint32_t whiteTextureId() const;
    glm::vec4 whiteUv() const;

private:
    std::unique_ptr<Font> regular_;
    std::unique_ptr<Font> bold_;
    std::unique_ptr<GlyphAtlas> glyphs_;
    std::filesystem::path cacheFolder_;
    std::filesystem::path loadedFrom_;  // the content folder, resolved
    std::vector<std::unique_ptr<Font>> retiredFonts_;
    std::vector<std::unique_ptr<GlyphAtlas>> retiredGlyphs_;
};

}  // namespace platform
