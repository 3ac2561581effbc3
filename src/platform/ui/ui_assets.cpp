/*
 * Loads the two font faces and the icon sprites of a content folder, and can keep the painted icon
 * atlas on disk so that a later start skips the painting. UiAssets::Load calls LoadIcons, which
 * hashes the manifest and recipes, packs the icons into rows, registers a sprite for each and
 * hands the painters to an IconAtlasPainter. Its Paint takes the kept pixels when hash and size
 * match, and otherwise paints on worker threads and writes the file. Hashing and adding must be
 * finished before Paint.
 */
#include "platform/ui/ui_assets.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/content_loader.h"
#include "platform/ui/icon_painter.h"
#include "platform/ui/sprite_library.h"
#include "platform/worker_threads.h"

namespace platform {

namespace {

// The atlas is this wide and only as tall as its rows need, rounded up to a power of two.
constexpr int32_t kIconAtlasSize = 1024;
constexpr int32_t kIconAtlasMaxHeight = 2048;
constexpr int32_t kIconPadding = 2;

// Raise whenever the painter would paint any recipe differently.
constexpr uint64_t kPainterVersion = 1;
constexpr char kAtlasMagic[8] = {'R', 'W', 'I', 'C', 'O', 'N', 'S', '1'};

// Written and read as raw memory, 24 bytes in the machine's own byte order, with the pixels right
// behind it. A change of layout needs a new magic, or older files could be misread.
struct AtlasHeader {
    char magic[8];
    uint64_t hash;
    int32_t width;
    int32_t height;
};

void HashText(uint64_t& hash, std::string_view text) {
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    hash = (hash ^ 0xffu) * 1099511628211ull;  // so that "ab", "c" differs from "a", "bc"
}

// The texture must already have its final size, which the header has to match. Pixels go to a
// buffer first and are swapped in only after a full read, so a false return leaves the texture
// untouched and ready for painting. A missing file simply fails the first read.
bool ReadAtlas(const std::filesystem::path& file, uint64_t hash, UiTexture& texture) {
    std::ifstream in(file, std::ios::binary);
    AtlasHeader header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        std::memcmp(header.magic, kAtlasMagic, sizeof kAtlasMagic) != 0 || header.hash != hash ||
        header.width != texture.width || header.height != texture.height) {
        return false;
    }
    std::vector<uint8_t> pixels(texture.pixels.size());
    // The peek turns down a file with bytes left over, so the length must match exactly.
    if (!in.read(reinterpret_cast<char*>(pixels.data()),
                 static_cast<std::streamsize>(pixels.size())) ||
        in.peek() != std::char_traits<char>::eof()) {
        return false;
    }
    texture.pixels.swap(pixels);
    return true;
}

// Failures are swallowed, because without a kept file the next start just paints again. The
// process id in the partial's name keeps two running programs from writing into the same one.
void WriteAtlas(const std::filesystem::path& file, uint64_t hash, const UiTexture& texture) {
    AtlasHeader header{};
    std::memcpy(header.magic, kAtlasMagic, sizeof kAtlasMagic);
    header.hash = hash;
    header.width = texture.width;
    header.height = texture.height;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // Written aside and renamed, so a start that is cut short never leaves half an atlas.
    const std::filesystem::path partial = file.string() + "." + std::to_string(getpid()) + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(texture.pixels.data()),
                  static_cast<std::streamsize>(texture.pixels.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(partial, error);
            return;
        }
    }
    std::filesystem::rename(partial, file, error);
}

}  // namespace

// The painter version goes into the seed, so raising it changes the hash and makes kept atlases
// stale.
IconAtlasPainter::IconAtlasPainter(std::string cacheName)
    : cacheName_(std::move(cacheName)), hash_(1469598103934665603ull ^ kPainterVersion) {}

IconAtlasPainter::~IconAtlasPainter() = default;

void IconAtlasPainter::Hash(std::string_view text) {
    HashText(hash_, text);
}

// The two vectors run in parallel: index i in both is the same icon.
void IconAtlasPainter::Add(IconPainter painter, glm::ivec2 at) {
    painters_.push_back(std::move(painter));
    places_.push_back(at);
}

void IconAtlasPainter::Paint(float pixelsPerUnit, UiTexture& texture) const {
    const std::filesystem::path& folder = UiAssets::Instance().cacheFolder();
    const std::filesystem::path cached =
        folder.empty() ? std::filesystem::path() : folder / cacheName_;
    // The scale is mixed into a copy, so Paint stays const and a second call starts from the same
    // hash.
    uint64_t hash = hash_;
    HashText(hash, std::to_string(pixelsPerUnit));
    if (cached.empty() || !ReadAtlas(cached, hash, texture)) {
        // Painting is most of the menu's start-up; every icon owns its own texels, so they
        // are shared out among threads, each taking the next unpainted one.
        std::atomic<size_t> next{0};
        const auto work = [&] {
            // fetch_add hands out each index once, so no icon is painted twice. Places must not
            // overlap, since nothing here locks the texture.
            for (size_t i = next.fetch_add(1); i < painters_.size(); i = next.fetch_add(1)) {
                painters_[i].PaintTexels(pixelsPerUnit, texture, places_[i]);
            }
        };
        RunOnWorkers(painters_.size(), work);
        if (!cached.empty()) {
            WriteAtlas(cached, hash, texture);
        }
    }
    // Raised without MarkRows, so RowsChangedSince finds no log entry for it and the whole image
    // counts as changed.
    ++texture.version;
}

namespace {

// Reads and packs the icons before creating the texture, so bad content throws while the sprite
// library is still unchanged.
void LoadIcons(const ContentLoader& loader) {
    const nlohmann::json manifest = loader.LoadJson(UiAssets::kIconList);
    IconAtlasPainter atlas("icons.atlas");
    atlas.Hash(manifest.dump());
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
        atlas.Hash(name);
        atlas.Hash(recipe.dump());
        IconPainter painter(JsonReader(file, recipe), designSize);
        // Rounded to whole texels: a side of 33 units at 1.5 pixels per unit is 49.5 and becomes
        // 50.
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
        // Icons fill a row from left to right in list order. With icons 100 texels square, x runs
        // 2, 104, 206 and so on; the eleventh would start at 1022, so it moves to x 2, y 104.
        if (cursor.x + entry.size.x + kIconPadding > kIconAtlasSize) {
            cursor = glm::ivec2(kIconPadding, cursor.y + rowHeight + kIconPadding);
            rowHeight = 0;
        }
        places.push_back(cursor);
        cursor.x += entry.size.x + kIconPadding;
        rowHeight = std::max(rowHeight, entry.size.y);
    }
    const int32_t used = cursor.y + rowHeight + kIconPadding;
    // Doubles until the rows fit: 300 used rows give 512. More than 2048 used rows would need
    // 4096, which is refused below.
    int32_t height = 64;
    while (height < used) {
        height *= 2;
    }
    if (height > kIconAtlasMaxHeight) {
        throw ContentError::InFile(UiAssets::kIconList, "the icons do not fit in one atlas");
    }
    UiTexture& texture = SpriteLibrary::Instance().CreateTexture(kIconAtlasSize, height);
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        SpriteLibrary::Instance().Add("icons/" + entry.name, texture, glm::vec2(places[i]),
                                      glm::vec2(entry.size),
                                      entry.painter.border() * pixelsPerUnit);
        // The move empties the entry's painter, so its border has to be read before this.
        atlas.Add(std::move(entry.painter), places[i]);
    }
    atlas.Paint(pixelsPerUnit, texture);
}

}  // namespace

UiAssets& UiAssets::Instance() {
    static UiAssets assets;
    return assets;
}

// Everything is loaded into locals first, so a throw from the fonts or icons leaves the members as
// they were.
void UiAssets::Load(const ContentLoader& loader) {
    const std::filesystem::path folder = loader.PathOf("");
    if (loaded() && folder == loadedFrom_) {
        return;
    }
    std::unique_ptr<Font> regular = Font::Load(loader, kRegularFontPath);
    std::unique_ptr<Font> bold = Font::Load(loader, kBoldFontPath);
    LoadIcons(loader);
    UiTexture& glyphTexture =
        SpriteLibrary::Instance().CreateTexture(GlyphAtlas::kSize, GlyphAtlas::kSize);
    // Moving the owners keeps the old objects at their addresses, so pointers handed out earlier
    // still work. This must come before the assignments below, which would otherwise destroy them.
    if (loaded()) {
        retiredFonts_.push_back(std::move(regular_));
        retiredFonts_.push_back(std::move(bold_));
        retiredGlyphs_.push_back(std::move(glyphs_));
    }
    glyphs_ = std::make_unique<GlyphAtlas>(glyphTexture);
    bold_ = std::move(bold);
    regular_ = std::move(regular);
    // Set last, so a load that failed is tried again on the next call for that folder.
    loadedFrom_ = folder;
}

uint32_t UiAssets::whiteTextureId() const {
    return glyphs_ != nullptr ? glyphs_->texture().id : 0;
}

glm::vec4 UiAssets::whiteUv() const {
    return glyphs_ != nullptr ? glyphs_->whiteUv() : glm::vec4(0.0f);
}

}  // namespace platform
