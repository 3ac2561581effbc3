/*
 * Checks that the two ambient colours in RenderSettings reach the shaders' global colours during a
 * frame.
 */
#include <gtest/gtest.h>

#include "platform/game_object.h"
#include "platform/render/render_settings.h"
#include "platform/render/shader.h"
#include "platform/scene.h"
#include "presentation/shader_manager.h"
#include "support/world.h"

namespace {

TEST(ShaderManagerTest, HandsTheAmbientSkyAndEquatorColoursToTheShadersEveryFrame) {
    platform_test::World world;
    // Globals and render settings are static, so the test clears the first here and both at its
    // end.
    platform::Shader::ResetGlobals();
    world.scene.CreateObject("Shaders").AddComponent<game::ShaderManager>();
    platform::RenderSettings::ambientSkyColor = {0.1f, 0.2f, 0.3f, 1.0f};
    platform::RenderSettings::ambientEquatorColor = {0.4f, 0.5f, 0.6f, 1.0f};
    world.Step();
    EXPECT_EQ(platform::Shader::GetGlobalColor("_ImpostorSkyColor"),
              glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(platform::Shader::GetGlobalColor("_ImpostorEquatorColor"),
              glm::vec4(0.4f, 0.5f, 0.6f, 1.0f));

    // Changed after the first frame to show that the colour is copied again and not just once at
    // creation.
    platform::RenderSettings::ambientSkyColor = {0.9f, 0.8f, 0.7f, 1.0f};
    world.Step();
    EXPECT_EQ(platform::Shader::GetGlobalColor("_ImpostorSkyColor"),
              glm::vec4(0.9f, 0.8f, 0.7f, 1.0f));
    platform::RenderSettings::Reset();
    platform::Shader::ResetGlobals();
}

}  // namespace
