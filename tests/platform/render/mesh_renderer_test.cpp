/*
 * Builds render components from JSON templates and checks what they end up holding: mesh,
 * material, ribbon geometry, sprite and light fields. The fixture wraps a components list in a
 * one-object template and adds it to the shared TemplateLibrary. Tests then instantiate the asset
 * into a new world, or look for the offending field in the text of the ContentError. The library
 * is not cleared here, so each template gets an id of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/content_loader.h"
#include "platform/game_object.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render_components.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "support/world.h"

using platform::MeshKind;
using platform::MeshRenderer;

namespace {

class MeshRendererTemplateTest : public testing::Test {
protected:
    // The type names used in the JSON have to be registered before a template that mentions them
    // is added.
    void SetUp() override { platform::RegisterRenderComponents(); }

    // Takes the inside of the components array, so a test can pass several objects separated by
    // commas, as the lamp does. The id with ".json" added serves as the file name that errors
    // quote.
    const platform::TemplateAsset& Add(const std::string& id, const std::string& components) {
        return platform::TemplateLibrary::Instance().Add(
            id, nlohmann::json::parse(R"({"name": "Part", "components": [)" + components + "]}"),
            id + ".json");
    }
    // Returns the error text, or an empty string if the template was accepted. A search in an
    // empty string finds nothing, so a wrongly accepted template fails the caller's check too.
    std::string ErrorOf(const std::string& id, const std::string& components) {
        try {
            Add(id, components);
        } catch (const platform::ContentError& error) {
            return error.what();
        }
        return "";
    }

    platform_test::World world;
};

TEST_F(MeshRendererTemplateTest, ReadsMeshColourShaderAndTessellation) {
    const auto& asset = Add("test/render/body", R"({"type": "MeshRenderer", "mesh": "cylinder",
        "color": [0.8, 0.1, 0.1], "shader": "Shader Graphs/MaskShader", "segments": 20})");
    platform::GameObject& object = world.scene.Instantiate(asset);
    const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->mesh(), MeshKind::Cylinder);
    EXPECT_EQ(renderer->material().shaderName(), "Shader Graphs/MaskShader");
    // Three colour numbers are enough: alpha is then 1.
    EXPECT_EQ(renderer->material().GetColor("_Color"), glm::vec4(0.8f, 0.1f, 0.1f, 1.0f));
    // Matching the library's id for a 20-segment cylinder shows that the segment count was used.
    EXPECT_EQ(renderer->meshId(),
              platform::MeshLibrary::Instance().Primitive(MeshKind::Cylinder, 20));
}

TEST_F(MeshRendererTemplateTest, BuildsARibbonFromItsPoints) {
    const auto& asset = Add("test/render/line", R"({"type": "MeshRenderer", "mesh": "ribbon",
        "color": [1, 1, 1, 1], "points": [[0, 0, 0], [0, 0, 12]], "width": 0.15,
        "dash": [3, 3], "lift": 0.03})");
    const MeshRenderer* renderer = world.scene.Instantiate(asset).GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // A ribbon holds its own geometry instead of a library mesh, hence the id -1.
    EXPECT_EQ(renderer->meshId(), -1);
    // The line is 12 long with 3 drawn and 3 skipped: dashes at 0 to 3 and 6 to 9, two triangles
    // each.
    EXPECT_EQ(renderer->ribbonMesh().triangleCount(), 4u) << "two dashes";
    // Both points lie at y 0, so the height of the vertex is the lift alone.
    EXPECT_NEAR(renderer->ribbonMesh().vertices[0].position.y, 0.03f, 1e-6f);
}

TEST_F(MeshRendererTemplateTest, RejectsWhatCannotBeDrawn_NamingFileAndField) {
    EXPECT_NE(ErrorOf("test/render/bad_shader", R"({"type": "MeshRenderer", "shader": "Standard"})")
                  .find("/components/0/shader"),
              std::string::npos);
    EXPECT_NE(ErrorOf("test/render/no_points", R"({"type": "MeshRenderer", "mesh": "ribbon"})")
                  .find("points"),
              std::string::npos);
    // A width means something for a ribbon but not for a box, so it is refused and not ignored.
    EXPECT_NE(
        ErrorOf("test/render/box_points", R"({"type": "MeshRenderer", "mesh": "box", "width": 2})")
            .find("width"),
        std::string::npos);
    EXPECT_NE(ErrorOf("test/render/bad_dash", R"({"type": "MeshRenderer", "mesh": "ribbon",
        "points": [[0, 0, 0], [0, 0, 1]], "dash": [1, 0]})")
                  .find("dash"),
              std::string::npos);
    EXPECT_NE(ErrorOf("test/render/bad_mesh", R"({"type": "MeshRenderer", "mesh": "torus"})")
                  .find("bad_mesh.json"),
              std::string::npos);
}

TEST_F(MeshRendererTemplateTest, SpritesAndLightsReadTheirFields) {
    const auto& asset = Add("test/render/lamp", R"({"type": "SpriteRenderer",
        "color": [1, 0.5, 0], "size": [0.2, 0.1], "additive": true, "shape": "disc"},
        {"type": "Light", "color": [1, 0, 0], "range": 4, "intensity": 2})");
    platform::GameObject& lamp = world.scene.Instantiate(asset);
    const auto* sprite = lamp.GetComponent<platform::SpriteRenderer>();
    const auto* light = lamp.GetComponent<platform::Light>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(sprite->additive);
    EXPECT_EQ(sprite->shape, platform::SpriteShape::Disc);
    EXPECT_EQ(sprite->size, glm::vec2(0.2f, 0.1f));
    EXPECT_EQ(sprite->color(), glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(light->haloSize(), 1.0f);
    // One zero side is enough to refuse a size.
    EXPECT_NE(ErrorOf("test/render/bad_size", R"({"type": "SpriteRenderer", "size": [0, 1]})")
                  .find("size"),
              std::string::npos);
}

}  // namespace
