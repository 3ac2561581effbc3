/*
 * Checks how a material maps property names to values under different shaders, and how global
 * shader colours are stored. A shader decides which properties are declared, which defaults apply
 * and which colour tints, while the material keeps the values set on it. Global colours are static
 * state shared by the whole program, so their test clears them before and after.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "platform/render/material.h"
#include "platform/render/shader.h"

using platform::Material;
using platform::ShaderKind;

namespace {

// The views point at string literals, which live as long as the program, so copying a case is
// fine.
struct PropertyCase {
    std::string_view shader;
    std::string_view property;
    bool declared;
};

class MaterialPropertyTest : public testing::TestWithParam<PropertyCase> {};

// No value is set first: the answer has to come from the shader's declarations alone.
TEST_P(MaterialPropertyTest, ShadersDeclareTheirOwnProperties) {
    const Material material(GetParam().shader);
    EXPECT_EQ(material.HasProperty(GetParam().property), GetParam().declared);
}

// The lit shader answers to both colour names, the mask shader to _Color only, and the grading
// shader to neither main colour but to its own settings.
INSTANTIATE_TEST_SUITE_P(
    Shaders, MaterialPropertyTest,
    testing::Values(PropertyCase{"lit", "_Color", true}, PropertyCase{"lit", "_BaseColor", true},
                    PropertyCase{"unlit", "_BaseColor", true},
                    PropertyCase{"Shader Graphs/MaskShader", "_Color", true},
                    PropertyCase{"Shader Graphs/MaskShader", "_BaseColor", false},
                    PropertyCase{"Roadwise/ColorGrade", "_Vignette", true},
                    PropertyCase{"Roadwise/ColorGrade", "_Color", false},
                    PropertyCase{"lit", "_Glossiness", false}));

// A default material is lit, and there the two names are one value: written through _BaseColor,
// read through _Color.
TEST(MaterialTest, MainColourAnswersToBothNamesOnLitShaders) {
    Material material;
    EXPECT_EQ(material.shaderName(), "lit");
    material.SetColor("_BaseColor", {0.1f, 0.2f, 0.3f, 1.0f});
    EXPECT_EQ(material.GetColor("_Color"), glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(material.mainColor(), glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
}

TEST(MaterialTest, MaskShaderIsRecognisedByItsName_AndTintsThroughColor) {
    Material material;
    material.SetShader("Shader Graphs/MaskShader");
    EXPECT_EQ(material.shaderKind(), ShaderKind::Mask);
    material.SetColor("_Color", {0.9f, 0.1f, 0.1f, 1.0f});
    EXPECT_EQ(material.mainColor(), glm::vec4(0.9f, 0.1f, 0.1f, 1.0f));
    // A property the shader lacks is kept, but does not tint.
    material.SetColor("_BaseColor", {0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(material.GetColor("_BaseColor"), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(material.mainColor(), glm::vec4(0.9f, 0.1f, 0.1f, 1.0f));
}

// An unknown name reads as zero, while _Tint and _Saturation read 1 because the grading shader
// supplies defaults.
TEST(MaterialTest, UnsetPropertiesReadAsZero_GradeDefaultsComeWithTheShader) {
    Material material("Roadwise/ColorGrade");
    EXPECT_EQ(material.GetColor("_Nothing"), glm::vec4(0.0f));
    EXPECT_EQ(material.GetColor("_Tint"), glm::vec4(1.0f));
    EXPECT_FLOAT_EQ(material.GetFloat("_Saturation"), 1.0f);
    material.SetFloat("_Saturation", 0.5f);
    // Setting the shader applies its defaults again, which must not put 1 back over the 0.5 set
    // above.
    material.SetShader("Roadwise/ColorGrade");
    EXPECT_FLOAT_EQ(material.GetFloat("_Saturation"), 0.5f) << "switching keeps set values";
    // A name that is not recognised gives Unknown and does not throw.
    EXPECT_EQ(platform::ShaderKindFromName("Standard"), ShaderKind::Unknown);
}

TEST(ShaderGlobalsTest, GlobalColoursAreKeptByName) {
    platform::Shader::ResetGlobals();
    // Needed beside the getter, because an unset colour reads as zero just like one set to zero.
    EXPECT_FALSE(platform::Shader::HasGlobalColor("_ImpostorSkyColor"));
    EXPECT_EQ(platform::Shader::GetGlobalColor("_ImpostorSkyColor"), glm::vec4(0.0f));
    platform::Shader::SetGlobalColor("_ImpostorSkyColor", {0.2f, 0.4f, 0.8f, 1.0f});
    platform::Shader::SetGlobalColor("_ImpostorEquatorColor", {0.7f, 0.7f, 0.7f, 1.0f});
    // Writing a name again replaces its value and leaves the equator colour, stored in between,
    // untouched.
    platform::Shader::SetGlobalColor("_ImpostorSkyColor", {0.3f, 0.5f, 0.9f, 1.0f});
    EXPECT_EQ(platform::Shader::GetGlobalColor("_ImpostorSkyColor"),
              glm::vec4(0.3f, 0.5f, 0.9f, 1.0f));
    EXPECT_EQ(platform::Shader::GetGlobalColor("_ImpostorEquatorColor"),
              glm::vec4(0.7f, 0.7f, 0.7f, 1.0f));
    platform::Shader::ResetGlobals();
}

}  // namespace
