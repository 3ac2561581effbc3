/*
 * Checks icons at two levels: the shipped ones as they lie in the atlas, and small recipes written
 * in the tests. For the shipped ones the assets are loaded, a sprite is looked up by name, and its
 * cell is reduced to a few figures that are held against ranges. The recipe tests need no assets:
 * one paints into a texture of its own and reads single texels, the others expect the painter's
 * constructor to refuse the recipe and name the value at fault.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/content_loader.h"
#include "platform/ui/icon_painter.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_assets.h"

using platform::ContentError;
using platform::IconPainter;
using platform::JsonReader;
using platform::Sprite;
using platform::SpriteLibrary;
using platform::UiTexture;

namespace {

struct Ink {
    float opaqueShare = 0.0f;  // texels with alpha above one half
    glm::vec4 cornerTexel{0.0f};
    glm::vec3 averageColour{0.0f};
};

// Measures the sprite's own cell, not the whole atlas: the uv gives its first texel and the size
// its extent in texels. The size must not be zero, since the share divides by the cell's area.
Ink InkOf(const Sprite& sprite) {
    const UiTexture& texture = *sprite.texture;
    const int32_t x0 = static_cast<int32_t>(std::lround(sprite.uv.x * texture.width));
    const int32_t y0 = static_cast<int32_t>(std::lround(sprite.uv.y * texture.height));
    const int32_t w = static_cast<int32_t>(sprite.size.x);
    const int32_t h = static_cast<int32_t>(sprite.size.y);
    Ink ink;
    int32_t opaque = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* t =
                &texture.pixels[(static_cast<size_t>(y0 + y) * texture.width + x0 + x) * 4];
            // Soft edge texels of half alpha or less count as empty, so they neither add to the
            // share nor tint the average colour.
            if (t[3] > 128) {
                ++opaque;
                ink.averageColour += glm::vec3(t[0], t[1], t[2]) / 255.0f;
            }
        }
    }
    const uint8_t* corner = &texture.pixels[(static_cast<size_t>(y0) * texture.width + x0) * 4];
    ink.cornerTexel = glm::vec4(corner[0], corner[1], corner[2], corner[3]) / 255.0f;
    ink.opaqueShare = static_cast<float>(opaque) / static_cast<float>(w * h);
    // An icon without opaque texels keeps a black average instead of dividing by zero.
    if (opaque > 0) {
        ink.averageColour /= static_cast<float>(opaque);
    }
    return ink;
}

struct IconCase {
    const char* name;
    float minShare;  // how much of the cell the icon covers at least
    float maxShare;
};

// The ranges are loose on purpose of drawing changes, but a blank cell falls below each minimum.
// The two flags fill their cells, so their ranges start at 0.95.
const IconCase kIcons[] = {
    {"star_on", 0.25f, 0.6f},     {"star_off", 0.1f, 0.5f},   {"lock", 0.3f, 0.7f},
    {"pedal_brake", 0.35f, 0.7f}, {"pedal_gas", 0.3f, 0.6f},  {"arrow_left", 0.2f, 0.7f},
    {"arrow_right", 0.2f, 0.7f},  {"pause", 0.2f, 0.5f},      {"back", 0.15f, 0.5f},
    {"music_on", 0.15f, 0.5f},    {"music_off", 0.15f, 0.6f}, {"sound_on", 0.2f, 0.6f},
    {"sound_off", 0.1f, 0.6f},    {"flag_en", 0.95f, 1.0f},   {"flag_pl", 0.95f, 1.0f},
    {"board_crossing", 0.25f, 0.5f},   {"board_stop", 0.6f, 0.8f},
    {"board_school", 0.3f, 0.5f},      {"board_overtaking", 0.2f, 0.4f},
    {"board_visibility", 0.1f, 0.3f},  {"board_distance", 0.12f, 0.3f},
    {"board_phone", 0.45f, 0.65f},
};

class IconTest : public testing::TestWithParam<IconCase> {
protected:
    void SetUp() override { platform::UiAssets::Instance().Load(platform::ContentLoader()); }
};

TEST_P(IconTest, IsDrawnIntoTheIconAtlasWithInkInsideItsCell) {
    const IconCase& c = GetParam();
    const Sprite* sprite = SpriteLibrary::Instance().Find(std::string("icons/") + c.name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_GE(sprite->size.x, 96.0f);
    const Ink ink = InkOf(*sprite);
    EXPECT_GE(ink.opaqueShare, c.minShare);
    EXPECT_LE(ink.opaqueShare, c.maxShare);
    // Icons allowed to cover nearly the whole cell, here the flags, may have ink in the corner and
    // skip this check.
    if (c.maxShare < 0.95f) {
        EXPECT_EQ(ink.cornerTexel.a, 0.0f) << "the background stays transparent";
    }
    // Every icon shares the one atlas.
    EXPECT_EQ(sprite->texture, SpriteLibrary::Instance().Find("icons/star_on")->texture);
}

// The icon names serve as test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Icons, IconTest, testing::ValuesIn(kIcons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IconColoursTest, FlagsHaveTheirColours) {
    platform::UiAssets::Instance().Load(platform::ContentLoader());
    const Ink polish = InkOf(*SpriteLibrary::Instance().Find("icons/flag_pl"));
    // Half white, half crimson: plenty of red, about half the green.
    EXPECT_GT(polish.averageColour.r, 0.9f);
    // White has green 1.0 and the crimson about 0.1, so equal halves average (1.0 + 0.1) / 2 =
    // 0.55.
    EXPECT_NEAR(polish.averageColour.g, 0.55f, 0.1f);
    const Ink english = InkOf(*SpriteLibrary::Instance().Find("icons/flag_en"));
    // White adds the same to blue and green, so the difference comes from the coloured parts
    // alone.
    EXPECT_GT(english.averageColour.b, english.averageColour.g);
    // The sliced panel keeps its borders in texels of the atlas.
    const Sprite* panel = SpriteLibrary::Instance().Find("icons/panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->border, glm::vec4(36.0f));
}

TEST(IconRecipeTest, PaintsShapesInOrderWithSoftEdges) {
    const nlohmann::json recipe = nlohmann::json::parse(R"({"size": [10, 10], "shapes": [
        {"rect": [0, 0, 10, 10], "fill": "#ff0000"},
        {"circle": [5, 5, 3], "fill": "#0000ff80"}]})");
    // The recipe is 10 by 10 units and is painted at 2 texels per unit, which fills the 20 by 20
    // texture exactly.
    const IconPainter painter(JsonReader("test.json", recipe), 128.0f);
    UiTexture texture;
    texture.width = 20;
    texture.height = 20;
    texture.pixels.assign(20 * 20 * 4, 0);
    painter.Paint(2.0f, texture, {0, 0});
    const auto at = [&](int x, int y) {
        const uint8_t* t = &texture.pixels[(static_cast<size_t>(y) * 20 + x) * 4];
        return glm::ivec4(t[0], t[1], t[2], t[3]);
    };
    EXPECT_EQ(at(0, 0), glm::ivec4(255, 0, 0, 255));
    const glm::ivec4 middle = at(10, 10);  // half-transparent blue over red
    // Alpha 0x80 is 128 of 255, so red keeps 255 - 128 = 127 and blue reaches 128. If the shapes
    // were painted in the other order, the red would hide the blue.
    EXPECT_NEAR(middle.r, 127, 2);
    EXPECT_NEAR(middle.b, 128, 2);
    EXPECT_EQ(middle.a, 255);
    // On the circle's edge the blue is only partly there.
    const glm::ivec4 edge = at(15, 7);
    // The centre of texel (15, 7) is 5.5 and 2.5 texels from the circle's centre at (10, 10),
    // about 6.04 in all, against a radius of 3 * 2 = 6.
    EXPECT_GT(edge.b, 0);
    EXPECT_LT(edge.b, middle.b);
    // Two shapes painted by one call count as one change of the texture.
    EXPECT_EQ(texture.version, 1u);
}

struct BadRecipe {
    const char* json;
    const char* pointer;
};

// A field with a bad value or an unknown name is pointed at directly. Where a field is missing, or
// two kinds of shape are given at once, the pointer stops at the shape itself.
const BadRecipe kBadRecipes[] = {
    {R"({"shapes": [{"circle": [1, 2, 3], "fill": "#ff0000", "glow": 1}]})", "/shapes/0/glow"},
    {R"({"shapes": [{"circle": [1, 2], "fill": "#ff0000"}]})", "/shapes/0/circle"},
    {R"({"shapes": [{"rect": [0, 0, 1, 1], "fill": "red"}]})", "/shapes/0/fill"},
    {R"({"shapes": [{"rect": [0, 0, 1, 1]}]})", "/shapes/0"},
    {R"({"shapes": [{"rect": [0, 0, 1, 1], "circle": [1, 1, 1], "fill": "#fff000"}]})",
     "/shapes/0"},
    {R"({"shapes": [{"line": [[0, 0], [1, 1]], "stroke": "#ffffff"}]})", "/shapes/0"},
    {R"({"shapes": [{"arc": [0, 0, 4], "from": 90, "to": 10, "width": 2, "stroke": "#ffffff"}]})",
     "/shapes/0/to"},
    {R"({"size": [0, 5], "shapes": []})", "/size"},
};

class BadRecipeTest : public testing::TestWithParam<BadRecipe> {};

TEST_P(BadRecipeTest, IsRejectedAtTheOffendingValue) {
    const nlohmann::json recipe = nlohmann::json::parse(GetParam().json);
    try {
        // The constructor alone must refuse the recipe; nothing is painted here.
        IconPainter painter(JsonReader("icons/bad.json", recipe), 128.0f);
        FAIL() << "expected a ContentError";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.file(), "icons/bad.json");
        EXPECT_EQ(error.pointer(), GetParam().pointer) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Recipes, BadRecipeTest, testing::ValuesIn(kBadRecipes));

}  // namespace
