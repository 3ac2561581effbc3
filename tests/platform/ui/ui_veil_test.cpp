/*
 * Checks that FlattenUiVeil replaces the leading run of full-width, single-colour quads with
 * strips that give the same picture. Each case writes its quads into a draw list, flattens it, and
 * then blends both the original layers and the strips in plain arithmetic, row by row. Horizontal
 * position can be ignored in that comparison because the flattened layers span the whole width.
 * Where no run qualifies, the result must hold no strips and replace no indices.
 */
#include "platform/ui/ui_veil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/ui/ui_mesh_writer.h"

namespace platform {
namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 200;
constexpr uint32_t kAtlas = 7;

struct Quad {
    glm::vec2 topLeft;
    glm::vec2 bottomRight;
    glm::vec4 uv;  // a single texel when u0 == u1 and v0 == v1
    glm::vec4 color;
    uint32_t texture = kAtlas;
};

// A 2x2 atlas: white at the top left, a half-grey reddish texel at the top right.
UiTexture Atlas() {
    UiTexture texture;
    texture.id = kAtlas;
    texture.width = 2;
    texture.height = 2;
    texture.pixels = {255, 255, 255, 255, 255, 128, 128, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    return texture;
}

// In a 2x2 atlas the texel centres lie at 0.25 and 0.75. Equal start and end coordinates make the
// quad sample one texel throughout.
constexpr glm::vec4 kWhiteTexel{0.25f, 0.25f, 0.25f, 0.25f};
constexpr glm::vec4 kReddishTexel{0.75f, 0.25f, 0.75f, 0.25f};
constexpr glm::vec2 kOrigin{0.0f, 0.0f};
constexpr glm::vec2 kFarCorner{kWidth, kHeight};

// The colour is not premultiplied. A red of 0.03 at alpha 0.5 over a background of 1 gives 0.015 +
// 0.5 = 0.515.
glm::vec3 BlendOver(glm::vec3 background, glm::vec4 color) {
    return glm::vec3(color) * color.a + background * (1.0f - color.a);
}

struct VeilCase {
    std::string name;
    std::vector<Quad> quads;
    size_t flattenedLayers;  // how many leading quads the strips stand in for
};

class UiVeilTest : public testing::TestWithParam<VeilCase> {};

// Every row of the screen, over several backgrounds, comes out as the layers would have left
// it, and the quads after the flattened run are still drawn as they were.
TEST_P(UiVeilTest, StripsBlendToWhatTheLayersBlendTo) {
    const VeilCase& c = GetParam();
    const UiTexture atlas = Atlas();
    UiDrawList list;
    list.screenWidth = kWidth;
    list.screenHeight = kHeight;
    list.textures = {&atlas};
    UiMeshWriter writer(list, 1.0f, static_cast<float>(kHeight));
    for (const Quad& q : c.quads) {
        writer.AddPixelQuad(q.texture, q.topLeft, q.bottomRight, q.uv, q.color);
    }

    UiVeil veil;
    FlattenUiVeil(list, veil);
    // Each quad has six indices, so five flattened layers replace the first 30.
    ASSERT_EQ(veil.replacedIndices, 6 * c.flattenedLayers);
    if (c.flattenedLayers == 0) {
        EXPECT_EQ(veil.stripCount, 0u);
        return;
    }
    // Strips must run from top to bottom without overlapping; touching edges are allowed.
    for (size_t i = 1; i < veil.stripCount; ++i) {
        EXPECT_LE(veil.strips[i - 1].bottom, veil.strips[i].top) << "strips overlap";
    }
    // Several backgrounds are needed to pin down both colour and alpha: over black a strip with
    // the wrong alpha could still match, but over white it would not.
    for (const glm::vec3 background :
         {glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(0.2f, 0.7f, 0.4f)}) {
        for (int32_t row = 0; row < kHeight; ++row) {
            // Rows are sampled at their centres. The bands' edges are whole numbers, so no sample
            // falls on an edge and the strict comparisons leave no doubt.
            const float y = static_cast<float>(row) + 0.5f;
            glm::vec3 expected = background;
            for (size_t i = 0; i < c.flattenedLayers; ++i) {
                const Quad& q = c.quads[i];
                if (y > q.topLeft.y && y < q.bottomRight.y) {
                    // Works out the sampled texel separately from the atlas: a u above 0.5 means
                    // the reddish one.
                    const glm::vec4 texel =
                        q.uv.x > 0.5f ? glm::vec4(1.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f)
                                      : glm::vec4(1.0f);
                    expected = BlendOver(expected, q.color * texel);
                }
            }
            glm::vec3 actual = background;
            // A row may have no strip where no layer covers it, but never two, since a second
            // strip would blend twice.
            int covering = 0;
            for (size_t i = 0; i < veil.stripCount; ++i) {
                if (y > veil.strips[i].top && y < veil.strips[i].bottom) {
                    actual = BlendOver(actual, veil.strips[i].color);
                    ++covering;
                }
            }
            ASSERT_LE(covering, 1) << "row " << row;
            for (int channel = 0; channel < 3; ++channel) {
                ASSERT_NEAR(actual[channel], expected[channel], 1e-5f)
                    << "row " << row << " channel " << channel;
            }
        }
    }
}

const glm::vec4 kDim{0.03f, 0.07f, 0.11f, 0.5f};
const glm::vec4 kBand{0.05f, 0.11f, 0.16f, 0.65f};
const glm::vec4 kSoftBand{0.06f, 0.15f, 0.23f, 0.35f};

// In the first case, rows 70 to 90 have kDim under kSoftBand. The background keeps 0.5 * 0.65 =
// 0.325 of itself, so one strip needs alpha 0.675, and its red is (0.03 * 0.5 * 0.65 + 0.06 *
// 0.35) / 0.675, about 0.046. A quad one pixel short of the width ends the run, and a full-width
// quad after it stays out because it is drawn on top of that quad.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiVeilTest,
    testing::Values(
        VeilCase{"MenuDimWithBandsAboveAndBelow",
                 {{kOrigin, kFarCorner, kWhiteTexel, kDim},
                  {kOrigin, {kWidth, 70.0f}, kWhiteTexel, kBand},
                  {{0.0f, 70.0f}, {kWidth, 90.0f}, kWhiteTexel, kSoftBand},
                  {{0.0f, 140.0f}, {kWidth, 150.0f}, kWhiteTexel, kSoftBand},
                  {{0.0f, 150.0f}, kFarCorner, kWhiteTexel, kBand},
                  {{40.0f, 40.0f}, {80.0f, 60.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, glm::vec4(1.0f)}},
                 5},
        VeilCase{"OverlappingBandsAndOneWiderThanTheScreen",
                 {{{-10.0f, 20.0f}, {kWidth + 10.0f, 120.0f}, kWhiteTexel, kDim},
                  {{0.0f, 100.0f}, {kWidth, 180.0f}, kWhiteTexel, kBand},
                  {{0.0f, 0.0f}, {kWidth, 110.0f}, kWhiteTexel, kSoftBand}},
                 3},
        VeilCase{"TheTexelTintsTheLayer",
                 {{kOrigin, kFarCorner, kReddishTexel, kDim},
                  {{0.0f, 50.0f}, {kWidth, 60.0f}, kWhiteTexel, kBand}},
                 2},
        VeilCase{"TheRunEndsAtTheFirstQuadShortOfTheWidth",
                 {{kOrigin, kFarCorner, kWhiteTexel, kDim},
                  {kOrigin, {kWidth, 70.0f}, kWhiteTexel, kBand},
                  {{0.0f, 80.0f}, {kWidth - 1.0f, 90.0f}, kWhiteTexel, kBand},
                  {{0.0f, 150.0f}, kFarCorner, kWhiteTexel, kBand}},
                 2},
        VeilCase{"AQuadSpanningTexelsIsNoVeil",
                 {{kOrigin, kFarCorner, {0.0f, 0.0f, 1.0f, 1.0f}, kDim},
                  {kOrigin, {kWidth, 70.0f}, kWhiteTexel, kBand}},
                 0},
        VeilCase{"OneLayerAloneIsLeftAsItIs",
                 {{kOrigin, kFarCorner, kWhiteTexel, kDim},
                  {{10.0f, 10.0f}, {20.0f, 20.0f}, kWhiteTexel, kBand}},
                 0},
        VeilCase{"ATextureTheListDoesNotHoldIsNoVeil",
                 {{kOrigin, kFarCorner, kWhiteTexel, kDim, 99},
                  {kOrigin, {kWidth, 70.0f}, kWhiteTexel, kBand, 99}},
                 0}),
    [](const testing::TestParamInfo<VeilCase>& info) { return info.param.name; });

TEST(UiVeil, AScissoredFirstCommandIsLeftAlone) {
    const UiTexture atlas = Atlas();
    UiDrawList list;
    list.screenWidth = kWidth;
    list.screenHeight = kHeight;
    list.textures = {&atlas};
    UiMeshWriter writer(list, 1.0f, static_cast<float>(kHeight));
    writer.AddPixelQuad(kAtlas, kOrigin, kFarCorner, kWhiteTexel, kDim);
    writer.AddPixelQuad(kAtlas, kOrigin, {kWidth, 70.0f}, kWhiteTexel, kBand);
    // Without the scissor these two layers would be flattened, as the same pair is in the case
    // where the run ends early, so the scissor alone accounts for the empty result.
    list.commands.front().hasScissor = true;
    UiVeil veil;
    FlattenUiVeil(list, veil);
    EXPECT_EQ(veil.stripCount, 0u);
    EXPECT_EQ(veil.replacedIndices, 0u);
}

}  // namespace
}  // namespace platform
