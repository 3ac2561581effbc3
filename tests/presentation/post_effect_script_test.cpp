/*
 * Tests the script that asks for a full-screen copy through its material after a render. One test
 * steps a world and looks at the pending request, with the script enabled and then disabled. The
 * other needs no scene: it reads the material from JSON fields.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/content_loader.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/render/material.h"
#include "platform/render/post_effect.h"
#include "platform/scene.h"
#include "presentation/post_effect_script.h"
#include "support/world.h"

using platform::GameObject;

namespace {

TEST(PostEffectScriptTest, AfterEachRender_AsksForTheCopyThroughItsMaterial) {
    platform_test::World world;
    // The pending request is static and outlives a world, so the test resets it here and again at
    // its end.
    platform::PostEffect::Reset();
    GameObject& camera = world.scene.CreateObject("Camera");
    game::PostEffectScript& script = camera.AddComponent<game::PostEffectScript>();
    script.mat.SetShader(platform::kPostGradeShaderName);
    EXPECT_EQ(platform::PostEffect::pending(), nullptr);
    world.Step();
    EXPECT_EQ(platform::PostEffect::pending(), &script.mat);

    // Without this the request from the first step would still be pending, and the disabled script
    // would seem to have asked again.
    platform::PostEffect::ClearPending();
    script.SetEnabled(false);
    world.Step();
    EXPECT_EQ(platform::PostEffect::pending(), nullptr);
    platform::PostEffect::Reset();
}

TEST(PostEffectScriptTest, ReadsItsMaterialFromTheTemplate) {
    game::PostEffectScript script;
    const nlohmann::json fields = nlohmann::json::parse(R"({"mat": {
        "shader": "Roadwise/ColorGrade", "colors": {"_Tint": [1, 0.9, 0.8]},
        "floats": {"_Vignette": 0.4}}})");
    platform::FieldReader reader(fields, "test.json", "/components/0", "PostEffectScript", nullptr,
                                 nullptr);
    script.ReadFields(reader);
    reader.CheckAllRead();
    EXPECT_EQ(script.mat.shaderKind(), platform::ShaderKind::PostGrade);
    // The template gives three numbers for _Tint; the missing alpha reads as 1.
    EXPECT_EQ(script.mat.GetColor("_Tint"), glm::vec4(1.0f, 0.9f, 0.8f, 1.0f));
    EXPECT_FLOAT_EQ(script.mat.GetFloat("_Vignette"), 0.4f);
    EXPECT_FLOAT_EQ(script.mat.GetFloat("_Saturation"), 1.0f) << "the shader's default";

    const nlohmann::json bad = nlohmann::json::parse(R"({"mat": {"shader": "Nope"}})");
    platform::FieldReader badReader(bad, "test.json", "/components/0", "PostEffectScript", nullptr,
                                    nullptr);
    // An unknown shader name fails while reading, not later at render time.
    EXPECT_THROW(script.ReadFields(badReader), platform::ContentError);
}

}  // namespace
