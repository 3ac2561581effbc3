/*
 * Loads the shipped interface assets, then rebuilds their icon atlas in a second texture on one
 * thread and compares the two byte by byte. The icon list gives the names and the scale, the
 * sprite library gives the place of each icon, and an icon painter draws each recipe there. The
 * assets must be loaded before the first sprite is looked up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/content_loader.h"
#include "platform/ui/icon_painter.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_assets.h"

namespace {

using platform::ContentLoader;
using platform::IconPainter;
using platform::JsonReader;
using platform::SpriteLibrary;
using platform::UiTexture;

// The atlas is painted by several threads at once; repainting every shipped icon one after
// another, each at the place the atlas gave it, must give the very same texels, or threads
// have painted over each other's icons.
TEST(IconAtlasTest, MatchesTheIconsPaintedOneByOne) {
    const ContentLoader loader;
    platform::UiAssets::Instance().Load(loader);
    const nlohmann::json manifest = loader.LoadJson(platform::UiAssets::kIconList);
    const JsonReader root(platform::UiAssets::kIconList, manifest);
    const float designSize = root.Require<float>("designSize");
    const float pixelsPerUnit = root.Require<float>("pixelsPerUnit");

    const UiTexture* atlas = nullptr;
    UiTexture serial;
    size_t painted = 0;
    root.RequireArray("icons").ForEachElement([&](const JsonReader& item) {
        const std::string name = item.As<std::string>();
        const platform::Sprite* sprite = SpriteLibrary::Instance().Find("icons/" + name);
        ASSERT_NE(sprite, nullptr) << name;
        // The first sprite fixes the atlas and the size of the copy; the later ones must point to
        // that same texture. The copy starts fully transparent, so bytes outside the icons are
        // compared as well.
        if (atlas == nullptr) {
            atlas = sprite->texture;
            serial.width = atlas->width;
            serial.height = atlas->height;
            serial.pixels.assign(atlas->pixels.size(), 0);
        }
        ASSERT_EQ(sprite->texture, atlas) << name;
        const std::string file = "icons/" + name + ".json";
        const nlohmann::json recipe = loader.LoadJson(file);
        const IconPainter painter(JsonReader(file, recipe), designSize);
        // The uv is a share of the atlas size, and rounding matters: a product of 95.9999 has to
        // become texel 96, not 95, or the whole icon would shift.
        const glm::ivec2 at(
            static_cast<int32_t>(std::lround(sprite->uv.x * static_cast<float>(atlas->width))),
            static_cast<int32_t>(std::lround(sprite->uv.y * static_cast<float>(atlas->height))));
        const uint32_t before = serial.version;
        painter.Paint(pixelsPerUnit, serial, at);
        EXPECT_EQ(serial.version, before + 1) << "painting one icon marks its texture changed";
        ++painted;
    });
    // Still null if the list was empty, which would otherwise compare nothing.
    ASSERT_NE(atlas, nullptr);
    EXPECT_GE(painted, 20u);
    EXPECT_GT(atlas->version, 0u);
    size_t differing = 0;
    for (size_t i = 0; i < serial.pixels.size(); ++i) {
        differing += serial.pixels[i] != atlas->pixels[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "of " << serial.pixels.size() << " bytes";
}

}  // namespace
