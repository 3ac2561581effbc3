#include "platform/ui/ui_assets.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/content_loader.h"
#include "platform/ui/icon_painter.h"
#include "platform/ui/sprite_library.h"

namespace platform {

namespace {

// The atlas is this wide and only as tall as its rows need, rounded up to a power of two.
constexpr int32_t kIconAtlasSize = 1024;
constexpr int32_t kIconAtlasMaxHeight = 2048;
constexpr int32_t kIconPadding = 2;

void LoadIcons(const ContentLoader& loader) {
    const nlohmann::json manifest = loader.LoadJson(UiAssets::kIconList);
    const JsonReader root(UiAssets::kIconList, manifest);
    root.RejectUnknownKeys({"designSize", "pixelsPerUnit", "icons", "comment"});
    const float designSize = root.Require<float>("designSize");
    const float pixelsPerUnit = root.Require<float>("pixelsPerUnit");
    if (designSize <= 0.0f) {
        root.Field("designSize").Fail("expected a size above 0");
    }
    if (pixelsPerUnit <= 0.0f) {
        root.Field("pixelsPerUnit").Fail("expected a scale above 0");
    }
    struct Entry {
        std::string name;
        IconPainter painter;
        glm::ivec2 size;
    };
    std::vector<Entry> entries;
    const JsonReader icons = root.RequireArray("icons");
    icons.SizeAtMost(static_cast<size_t>(content_limits::kListEntries));
    icons.ForEachElement([&](const JsonReader& item) {
        const std::string name = item.As<std::string>();
        const std::string file = "icons/" + name + ".json";
        loader.PathOf(item, file);
        const nlohmann::json recipe = loader.LoadJson(file);
        IconPainter painter(JsonReader(file, recipe), designSize);
        const glm::ivec2 size(
            static_cast<int32_t>(std::lround(painter.designSize().x * pixelsPerUnit)),
            static_cast<int32_t>(std::lround(painter.designSize().y * pixelsPerUnit)));
        if (size.x + kIconPadding > kIconAtlasSize || size.y + kIconPadding > kIconAtlasSize) {
            item.Fail("icon \"" + name + "\" is too large for the icon atlas");
        }
        entries.push_back(Entry{name, std::move(painter), size});
    });
    std::vector<glm::ivec2> places;
    places.reserve(entries.size());
    glm::ivec2 cursor(kIconPadding);
    int32_t rowHeight = 0;
    for (const Entry& entry : entries) {
        if (cursor.x + entry.size.x + kIconPadding > kIconAtlasSize) {
            cursor = glm::ivec2(kIconPadding, cursor.y + rowHeight + kIconPadding);
            rowHeight = 0;
        }
        places.push_back(cursor);
        cursor.x += entry.size.x + kIconPadding;
        rowHeight = std::max(rowHeight, entry.size.y);
    }
    const int32_t used = cursor.y + rowHeight + kIconPadding;
    int32_t height = 64;
    while (height < used) {
        height *= 2;
    }
    if (height > kIconAtlasMaxHeight) {
        throw ContentError::InFile(UiAssets::kIconList, "the icons do not fit in one atlas");
    }
    UiTexture& texture = SpriteLibrary::Instance().CreateTexture(kIconAtlasSize, height);
    // Painting is most of the menu's start-up; every icon owns its own texels, so they are
    // shared out among threads, each taking the next unpainted one.
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next.fetch_add(1); i < entries.size(); i = next.fetch_add(1)) {
            entries[i].painter.PaintTexels(pixelsPerUnit, texture, places[i]);
        }
    };
    const size_t workers = std::min<size_t>(
        entries.size(), std::max(1u, std::min(std::thread::hardware_concurrency(), 8u)));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    ++texture.version;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        SpriteLibrary::Instance().Add("icons/" + entry.name, texture, glm::vec2(places[i]),
                                      glm::vec2(entry.size),
                                      entry.painter.border() * pixelsPerUnit);
    }
}

}  // namespace

UiAssets& UiAssets::Instance() {
    static UiAssets assets;
    return assets;
}

void UiAssets::Load(const ContentLoader& loader) {
    if (loaded()) {
        return;
    }
    std::unique_ptr<Font> regular = Font::Load(loader, kRegularFontPath);
    std::unique_ptr<Font> bold = Font::Load(loader, kBoldFontPath);
    LoadIcons(loader);
    UiTexture& glyphTexture =
        SpriteLibrary::Instance().CreateTexture(GlyphAtlas::kSize, GlyphAtlas::kSize);
    glyphs_ = std::make_unique<GlyphAtlas>(glyphTexture);
    bold_ = std::move(bold);
    regular_ = std::move(regular);
}

uint32_t UiAssets::whiteTextureId() const {
    return glyphs_ != nullptr ? glyphs_->texture().id : 0;
}

glm::vec4 UiAssets::whiteUv() const {
    return glyphs_ != nullptr ? glyphs_->whiteUv() : glm::vec4(0.0f);
}

}  // namespace platform
