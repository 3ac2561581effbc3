#include "platform/backends/gl_renderer.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sdl_window.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/ui/ui_mesh_writer.h"

namespace platform {
namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 180;

// A real context on SDL's offscreen driver (Mesa's software rasteriser where there is no GPU):
// a box in front of the camera under a row of UI rectangles.
class GlRendererUi : public testing::Test {
protected:
    void SetUp() override {
        // The GL driver's own allocations are reported as leaks at exit, so the context is
        // made only under the CTest that turns leak reports off for this suite.
        if (std::getenv("ROADWISE_REAL_GL") == nullptr) {
            GTEST_SKIP() << "run by gl_renderer_hides_the_scene_only_behind_opaque_ui";
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.paced = false;
        std::string message;
        if (PrepareDisplay(settings, true, message) != DisplayStatus::Ready) {
            GTEST_SKIP() << "no display: " << message;
        }
        std::string error;
        window_ = SdlWindow::Create(settings, error);
        ASSERT_NE(window_, nullptr) << error;
        window_->events().RefreshSize(input_);
        renderer_ = GlRenderer::Create(*window_, window_->gles(), error);
        ASSERT_NE(renderer_, nullptr) << error;
        renderer_->SetFrameSync(GlRenderer::FrameSync::Finish);

        GameObject& eye = scene_.CreateObject("Camera");
        eye.transform().SetPosition({0.0f, 1.0f, -4.0f});
        eye.SetTag(Camera::kMainCameraTag);
        eye.AddComponent<Camera>();
        box_ = &scene_.CreateObject("Box");
        box_->transform().SetPosition({0.0f, 1.0f, 0.0f});
        box_->transform().SetLocalScale({8.0f, 1.5f, 1.0f});  // across the screen
        auto& mesh = box_->AddComponent<MeshRenderer>();
        mesh.SetMesh(MeshKind::Box);
        mesh.material().SetColor("_Color", {0.8f, 0.3f, 0.2f, 1.0f});
    }
    void TearDown() override {
        renderer_.reset();
        window_.reset();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    }

    std::vector<uint8_t> Draw(const UiDrawList& list, bool hidden) {
        renderer_->SetUiDrawList(&list);
        renderer_->SetHiddenBehindUi(hidden);
        std::vector<uint8_t> rgba;
        int32_t width = 0, height = 0;
        renderer_->Render(scene_);
        renderer_->CaptureNextFrame(&rgba, &width, &height);
        renderer_->Present();
        EXPECT_EQ(width, window_->drawableWidth());
        return rgba;
    }

    InputState input_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
    Scene scene_;
    GameObject* box_ = nullptr;
};

// Left unshaded behind the opaque rectangles, the scene still shows wherever a rectangle lets
// any of it through: over translucent colour, past a translucent texel the filter reaches, and
// outside a scissor. The picture is the same to the pixel as with the whole scene drawn.
TEST_F(GlRendererUi, TheSceneLeftOutBehindOpaqueRectanglesNeverShows) {
    UiTexture atlas;
    atlas.id = 5;
    atlas.width = 4;
    atlas.height = 1;
    atlas.version = 1;
    // Opaque white, two opaque greens, then half-transparent white: the last texel is within
    // the filter's reach of a rectangle drawn from the middle texels.
    atlas.pixels = {255, 255, 255, 255, 0, 255, 0, 255, 0, 255, 0, 255, 255, 255, 255, 128};
    UiDrawList list;
    list.screenWidth = window_->drawableWidth();
    list.screenHeight = window_->drawableHeight();
    list.textures = {&atlas};
    const float w = static_cast<float>(list.screenWidth) / 5.0f;
    const float top = static_cast<float>(list.screenHeight) * 0.3f;
    const float bottom = static_cast<float>(list.screenHeight) * 0.7f;
    UiMeshWriter writer(list, 1.0f, static_cast<float>(list.screenHeight));
    const glm::vec4 blue(0.1f, 0.2f, 0.9f, 1.0f);
    writer.AddPixelQuad(0, {0.0f, top}, {w, bottom}, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), blue);
    writer.AddPixelQuad(0, {w, top}, {2 * w, bottom}, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f),
                        glm::vec4(0.1f, 0.2f, 0.9f, 0.99f));
    writer.AddPixelQuad(atlas.id, {2 * w, top}, {3 * w, bottom},
                        glm::vec4(0.375f, 0.5f, 0.75f, 0.5f), glm::vec4(1.0f));
    writer.AddPixelQuad(atlas.id, {3 * w, top}, {4 * w, bottom},
                        glm::vec4(0.125f, 0.5f, 0.375f, 0.5f), glm::vec4(1.0f));

    const std::vector<uint8_t> whole = Draw(list, false);
    const std::vector<uint8_t> hidden = Draw(list, true);
    ASSERT_EQ(whole.size(), hidden.size());
    ASSERT_FALSE(whole.empty());
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); i += 4) {
        differing +=
            whole[i] != hidden[i] || whole[i + 1] != hidden[i + 1] || whole[i + 2] != hidden[i + 2];
    }
    EXPECT_EQ(differing, 0u);

    // With the box moved behind the camera the picture changes wherever the scene shows
    // through, and only there: so the box really lies under the opaque rectangles too.
    box_->transform().SetPosition({0.0f, 1.0f, -100.0f});
    const std::vector<uint8_t> empty = Draw(list, true);
    // Quad 2 is sampled by its right edge, where the filter mixes in the translucent texel.
    const auto pixel = [&](const std::vector<uint8_t>& image, int32_t quad) {
        const float across = quad == 2 ? 0.97f : 0.5f;
        const auto x = static_cast<size_t>((static_cast<float>(quad) + across) * w);
        const auto y = static_cast<size_t>((top + bottom) * 0.5f);
        const size_t at = (y * static_cast<size_t>(list.screenWidth) + x) * 4;
        return glm::ivec3(image[at], image[at + 1], image[at + 2]);
    };
    EXPECT_EQ(pixel(hidden, 0), glm::ivec3(26, 51, 230)) << "opaque blue";
    for (const int32_t quad : {0, 3}) {
        EXPECT_EQ(pixel(hidden, quad), pixel(empty, quad)) << "quad " << quad;
    }
    for (const int32_t quad : {1, 2, 4}) {
        EXPECT_NE(pixel(hidden, quad), pixel(empty, quad)) << "quad " << quad << " lets it through";
    }
}

}  // namespace
}  // namespace platform
