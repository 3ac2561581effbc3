/*
 * Checks which quads of a UI draw list FindOpaqueUiQuads reports as hiding everything beneath
 * them. Each case draws three quads, of which only the middle one varies, and expects either
 * exactly that quad's indices or none. The verdict depends on the quad's colour, on a scissor, and
 * on the atlas texels its uv range can reach once filtering is counted.
 */
#include "platform/ui/ui_opaque_quads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_mesh_writer.h"

namespace platform {
namespace {

constexpr uint32_t kAtlas = 3;
// Width of one texel in uv units, so a range from kTexel to 3 * kTexel covers texels 1 and 2.
constexpr float kTexel = 1.0f / 8.0f;

// An 8x8 atlas opaque in its top-left 4x4 texels; column 4 of those rows is at alpha 254 and
// row 4 below them at 0, so a filter that reaches one texel too far sees through.
UiTexture Atlas() {
    UiTexture texture;
    texture.id = kAtlas;
    texture.width = 8;
    texture.height = 8;
    texture.pixels.assign(8 * 8 * 4, 0);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            uint8_t* texel = &texture.pixels[static_cast<size_t>(y * 8 + x) * 4];
            texel[0] = texel[1] = texel[2] = 200;
            // Alpha 254 is the nearest miss a byte can hold, so a check that accepts nearly opaque
            // texels fails on column 4.
            texel[3] = y < 4 && x < 4 ? 255 : (y < 4 && x == 4 ? 254 : 0);
        }
    }
    return texture;
}

struct OpaqueCase {
    std::string name;
    uint32_t texture;
    glm::vec4 uv;  // u0, v0, u1, v1
    float alpha;
    bool scissored;
    bool opaque;
};

class UiOpaqueQuadsTest : public testing::TestWithParam<OpaqueCase> {};

// Between two translucent quads, the middle one is kept exactly when nothing under it can show.
TEST_P(UiOpaqueQuadsTest, KeepsAQuadOnlyWhenEveryPixelItCoversIsOpaque) {
    const OpaqueCase& c = GetParam();
    const UiTexture atlas = Atlas();
    UiDrawList list;
    list.screenWidth = 100;
    list.screenHeight = 100;
    // The list keeps the atlas's address, so the atlas must outlive each use of the list.
    list.textures = {&atlas};
    UiMeshWriter writer(list, 1.0f, 100.0f);
    const glm::vec4 translucent(1.0f, 1.0f, 1.0f, 0.5f);
    writer.AddPixelQuad(c.texture, {0.0f, 0.0f}, {10.0f, 10.0f}, glm::vec4(0.0f), translucent);
    writer.AddPixelQuad(c.texture, {20.0f, 20.0f}, {60.0f, 50.0f}, c.uv,
                        glm::vec4(0.2f, 0.4f, 0.6f, c.alpha));
    writer.AddPixelQuad(c.texture, {70.0f, 70.0f}, {80.0f, 80.0f}, glm::vec4(0.0f), translucent);
    // Six indices per quad: the middle quad owns entries 6 to 11, the range compared below.
    ASSERT_EQ(list.indices.size(), 18u);
    if (c.scissored) {
        // The scissor goes on every command because the quads may share one.
        for (UiDrawCommand& command : list.commands) {
            command.hasScissor = true;
        }
    }

    // The stale entry shows that old output is dropped even when no quad qualifies.
    std::vector<uint32_t> indices = {42};  // cleared first
    FindOpaqueUiQuads(list, indices);
    if (c.opaque) {
        EXPECT_EQ(indices,
                  std::vector<uint32_t>(list.indices.begin() + 6, list.indices.begin() + 12));
    } else {
        EXPECT_TRUE(indices.empty());
    }
}

// Sampling near a uv edge blends in the neighbouring texel. A range ending at 3 * kTexel reaches
// texel 3, still opaque, while one ending at 4 * kTexel reaches texel 4 and fails. At uv 0 the
// neighbour would be texel -1, which clamps to texel 0 and stays opaque. Textures 0 and 99 are
// both absent from the list, yet only 0 counts as opaque.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiOpaqueQuadsTest,
    testing::Values(
        // Texels 1 to 2 are read with their neighbours 0 and 3: all opaque.
        OpaqueCase{"OpaqueTexelsAndCorners",
                   kAtlas,
                   {kTexel, kTexel, 3 * kTexel, 3 * kTexel},
                   1.0f,
                   false,
                   true},
        OpaqueCase{"TheFilterReachesATranslucentColumn",
                   kAtlas,
                   {kTexel, kTexel, 4 * kTexel, 3 * kTexel},
                   1.0f,
                   false,
                   false},
        OpaqueCase{"TheFilterReachesATransparentRow",
                   kAtlas,
                   {kTexel, kTexel, 3 * kTexel, 4 * kTexel},
                   1.0f,
                   false,
                   false},
        OpaqueCase{
            "TheEdgeOfTheAtlasIsClamped", kAtlas, {0.0f, 0.0f, kTexel, kTexel}, 1.0f, false, true},
        OpaqueCase{"ColourJustShortOfOpaque",
                   kAtlas,
                   {kTexel, kTexel, 3 * kTexel, 3 * kTexel},
                   0.999f,
                   false,
                   false},
        OpaqueCase{"ThePlainWhiteTexel", 0, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, false, true},
        OpaqueCase{"ATextureTheListDoesNotHold",
                   99,
                   {kTexel, kTexel, 3 * kTexel, 3 * kTexel},
                   1.0f,
                   false,
                   false},
        OpaqueCase{"AScissorMayCutItAway",
                   kAtlas,
                   {kTexel, kTexel, 3 * kTexel, 3 * kTexel},
                   1.0f,
                   true,
                   false}),
    [](const testing::TestParamInfo<OpaqueCase>& info) { return info.param.name; });

}  // namespace
}  // namespace platform
