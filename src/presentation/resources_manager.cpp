/*
 * Fills the resource tables from template fields and paints the car pictures into one shared
 * atlas. ReadFields passes sprite names to FindSprite, which first calls LoadCarPictures for a
 * name under the car prefix, so that the sprites are registered before the lookup. LoadCarPictures
 * remembers the last folder it finished and returns at once when asked for it again. Bad names and
 * malformed palettes are reported against the field they came from.
 */
#include "presentation/resources_manager.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/content_loader.h"
#include "platform/field_reader.h"
#include "platform/template_library.h"
#include "platform/ui/icon_painter.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_color.h"

namespace game {

namespace {

constexpr int32_t kCarAtlasSize = 1024;
// Texels left free at the atlas border and between neighbouring pictures.
constexpr int32_t kCarAtlasPadding = 2;
constexpr std::string_view kCarSpritePrefix = "cars/";

const platform::Sprite* FindSprite(platform::FieldReader& fields, std::string_view key,
                                   const std::string& name) {
    if (name.starts_with(kCarSpritePrefix)) {
        ResourcesManager::LoadCarPictures(platform::TemplateLibrary::Instance().loader());
    }
    const platform::Sprite* sprite = platform::SpriteLibrary::Instance().Find(name);
    if (sprite == nullptr) {
        fields.Fail(key, "no sprite named \"" + name + "\"");
    }
    return sprite;
}

void ReadSprite(platform::FieldReader& fields, std::string_view key, const platform::Sprite*& out) {
    // An absent field leaves the sprite as it was.
    if (fields.Has(key)) {
        std::string name;
        fields.Read(key, name);
        out = FindSprite(fields, key, name);
    }
}

void ReadSprites(platform::FieldReader& fields, std::string_view key,
                 std::vector<const platform::Sprite*>& out) {
    if (fields.Has(key)) {
        std::vector<std::string> names;
        fields.Read(key, names);
        // A field that is present replaces the whole list, even with an empty one; the sprites
        // keep the order of their names.
        out.clear();
        for (const std::string& name : names) {
            out.push_back(FindSprite(fields, key, name));
        }
    }
}

void ReadPalettes(platform::FieldReader& fields, std::vector<ColorPalette>& out) {
    // The nested arrays are walked as raw JSON. Without the field the existing palettes stay.
    const nlohmann::json* palettes = fields.Take("CarColorPalettes");
    if (palettes == nullptr) {
        return;
    }
    if (!palettes->is_array()) {
        fields.Fail("CarColorPalettes", "expected an array of palettes");
    }
    out.clear();
    for (const nlohmann::json& palette : *palettes) {
        if (!palette.is_array() || palette.empty()) {
            fields.Fail("CarColorPalettes",
                        "each palette is a non-empty array of \"#rrggbb\" colours");
        }
        // The reference stays valid because the outer list does not grow until the next palette.
        ColorPalette& entry = out.emplace_back();
        for (const nlohmann::json& color : palette) {
            glm::vec4 value{1.0f};
            // The type is tested first, since get throws on a value that is not a string.
            if (!color.is_string() || !platform::ParseHexColor(color.get<std::string>(), value)) {
                fields.Fail("CarColorPalettes",
                            "each colour is written \"#rrggbb\" or \"#rrggbbaa\"");
            }
            entry.color.push_back(value);
        }
    }
}

}  // namespace

void ResourcesManager::LoadCarPictures(const platform::ContentLoader& loader) {
    platform::SpriteLibrary& sprites = platform::SpriteLibrary::Instance();
    // Once per content folder: another folder's pictures replace these under the same names.
    static std::filesystem::path loadedFrom;
    const std::filesystem::path folder = loader.PathOf("");
    if (folder == loadedFrom) {
        return;
    }
    const nlohmann::json manifest = loader.LoadJson(kCarPictureList);
    const platform::JsonReader root(kCarPictureList, manifest);
    root.RejectUnknownKeys({"designSize", "pixelsPerUnit", "icons", "comment"});
    const auto designSize = root.Require<float>("designSize");
    const auto pixelsPerUnit = root.Require<float>("pixelsPerUnit");
    if (designSize <= 0.0f || pixelsPerUnit <= 0.0f) {
        root.Field("pixelsPerUnit").Fail("designSize and pixelsPerUnit must be above 0");
    }
    platform::UiTexture& texture = sprites.CreateTexture(kCarAtlasSize, kCarAtlasSize);
    platform::IconAtlasPainter atlas("cars.atlas");
    // The manifest, the names and the recipes all feed the hash, so an edit to any of them changes
    // what is hashed.
    atlas.Hash(manifest.dump());
    glm::ivec2 cursor(kCarAtlasPadding);
    int32_t rowHeight = 0;
    const platform::JsonReader icons = root.RequireArray("icons");
    icons.SizeAtMost(static_cast<size_t>(platform::content_limits::kListEntries));
    icons.ForEachElement([&](const platform::JsonReader& item) {
        const auto name = item.As<std::string>();
        const std::string file = "icons/cars/" + name + ".json";
        loader.PathOf(item, file);
        const nlohmann::json recipe = loader.LoadJson(file);
        platform::IconPainter painter(platform::JsonReader(file, recipe), designSize);
        atlas.Hash(name);
        atlas.Hash(recipe.dump());
        // The size is rounded to whole texels, halves away from zero: 33 units at 1.5 pixels each
        // make 49.5, so 50. It is taken here because the painter is moved into the atlas below.
        const glm::ivec2 size(
            static_cast<int32_t>(std::lround(painter.designSize().x * pixelsPerUnit)),
            static_cast<int32_t>(std::lround(painter.designSize().y * pixelsPerUnit)));
        // Pictures are laid in rows, left to right. At 300 texels wide they start at 2, 304 and
        // 606; a fourth at 908 would need 1210, so it opens a new row. If the first row's tallest
        // picture is 150, that row starts at y 154.
        if (cursor.x + size.x + kCarAtlasPadding > kCarAtlasSize) {
            cursor = glm::ivec2(kCarAtlasPadding, cursor.y + rowHeight + kCarAtlasPadding);
            rowHeight = 0;
        }
        // The width is tested again after the wrap, because a picture wider than 1020 does not fit
        // even in an empty row.
        if (cursor.y + size.y + kCarAtlasPadding > kCarAtlasSize ||
            cursor.x + size.x + kCarAtlasPadding > kCarAtlasSize) {
            item.Fail("the car pictures do not fit in one atlas");
        }
        // This registers the name and the rectangle only; the atlas is painted after the loop,
        // once every position is known.
        sprites.Add(std::string(kCarSpritePrefix) + name, texture, glm::vec2(cursor),
                    glm::vec2(size));
        atlas.Add(std::move(painter), cursor);
        cursor.x += size.x + kCarAtlasPadding;
        // The tallest picture so far decides where the next row starts, so lower neighbours cannot
        // cause an overlap.
        rowHeight = std::max(rowHeight, size.y);
    });
    // The scale must be the one the sizes were computed with, or the pictures would not match
    // their rectangles.
    atlas.Paint(pixelsPerUnit, texture);
    // Recorded last, so a load that is left by an exception is tried again on the next call.
    loadedFrom = folder;
}

void ResourcesManager::ReadFields(platform::FieldReader& fields) {
    ReadTrainFields(fields);
    fields.Read("achievement", achievement);
    ReadSprites(fields, "achievementIcons", achievementIcons);
    ReadSprite(fields, "StarOn", StarOn);
    ReadSprite(fields, "StarOff", StarOff);
    ReadPalettes(fields, CarColorPalettes);
    platform::ReadColorField(fields, "LockedAchievementColor1", LockedAchievementColor1);
    platform::ReadColorField(fields, "LockedAchievementColor2", LockedAchievementColor2);
    platform::ReadColorField(fields, "DistanceAchievementColor1", DistanceAchievementColor1);
    platform::ReadColorField(fields, "DistanceAchievementColor2", DistanceAchievementColor2);
    platform::ReadColorField(fields, "ScoreAchievementColor1", ScoreAchievementColor1);
    platform::ReadColorField(fields, "ScoreAchievementColor2", ScoreAchievementColor2);
    platform::ReadColorField(fields, "TimeAchievementColor1", TimeAchievementColor1);
    platform::ReadColorField(fields, "TimeAchievementColor2", TimeAchievementColor2);
    platform::ReadColorField(fields, "StarOnColor", StarOnColor);
    platform::ReadColorField(fields, "StarOffColor", StarOffColor);
    // Names in these lists that start with the car prefix load the pictures on first use; later
    // ones find the folder already recorded.
    ReadSprites(fields, "LockedCar", LockedCar);
    ReadSprites(fields, "UnlockedCar", UnlockedCar);
    ReadSprites(fields, "CarMask", CarMask);
}

}  // namespace game
