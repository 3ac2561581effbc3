// The software rasteriser's fill-rate ceiling beside the game's own frame rate: the same
// renderer and window, drawing nothing but the clear, then the clear and four full-screen
// blended textured quads (what a menu's dimming layers cost when each is drawn), then the
// same four layers as the renderer flattens them under a menu.
//   roadwise_fill_ceiling [--frames N] [--width W --height H]
// Prints clear_fps, quads_fps and veil_fps lines.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backends/gl_renderer.h"
#include "platform/backends/sdl_window.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui/ui_mesh_writer.h"

namespace {

using platform::UiDrawList;

double FramesPerSecond(platform::GlRenderer& renderer, platform::Scene& scene, int32_t frames) {
    renderer.Render(scene);  // the first frame uploads the texture
    renderer.Present();
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < frames; ++i) {
        renderer.Render(scene);
        renderer.Present();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds > 0.0 ? frames / seconds : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    int32_t frames = 300;
    platform::WindowSettings settings;
    settings.paced = false;
    settings.title = "fill ceiling";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) {
            frames = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--width") == 0) {
            settings.width = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--height") == 0) {
            settings.height = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr,
                         "usage: roadwise_fill_ceiling [--frames N] [--width W --height H]\n");
            return 2;
        }
    }
    std::string message;
    if (platform::PrepareDisplay(settings, true, message) != platform::DisplayStatus::Ready) {
        std::fprintf(stderr, "roadwise_fill_ceiling: %s\n", message.c_str());
        return 1;
    }
    std::string error;
    auto window = platform::SdlWindow::Create(settings, error);
    if (window == nullptr) {
        std::fprintf(stderr, "roadwise_fill_ceiling: %s\n", error.c_str());
        return 1;
    }
    platform::InputState input;
    window->events().RefreshSize(input);
    auto renderer = platform::GlRenderer::Create(*window, window->gles(), error);
    if (renderer == nullptr) {
        std::fprintf(stderr, "roadwise_fill_ceiling: %s\n", error.c_str());
        return 1;
    }
    renderer->SetFrameSync(platform::GlRenderer::FrameSync::OneFrameInFlight);
    platform::Scene scene;  // no camera: the renderer only clears

    platform::UiTexture texture;
    texture.id = 1;
    texture.width = 4;
    texture.height = 4;
    texture.version = 1;
    texture.pixels.assign(4 * 4 * 4, 255);
    const glm::vec2 size(static_cast<float>(window->drawableWidth()),
                         static_cast<float>(window->drawableHeight()));
    auto layers = [&](UiDrawList& list, bool oneTexel) {
        list.screenWidth = window->drawableWidth();
        list.screenHeight = window->drawableHeight();
        list.textures = {&texture};
        platform::UiMeshWriter writer(list, 1.0f, size.y);
        const glm::vec4 uv = oneTexel ? glm::vec4(0.5f) : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
        for (int layer = 0; layer < 4; ++layer) {
            writer.AddPixelQuad(texture.id, glm::vec2(0.0f), size, uv,
                                glm::vec4(0.05f, 0.1f, 0.15f, 0.3f));
        }
    };

    UiDrawList none;
    UiDrawList quads;
    UiDrawList veil;
    layers(quads, false);
    layers(veil, true);

    renderer->SetUiDrawList(&none);
    const double clear = FramesPerSecond(*renderer, scene, frames);
    renderer->SetUiDrawList(&quads);
    const double drawn = FramesPerSecond(*renderer, scene, frames);
    renderer->SetUiDrawList(&veil);
    const double flattened = FramesPerSecond(*renderer, scene, frames);
    std::printf("width: %d\nheight: %d\nclear_fps: %.1f\nquads_fps: %.1f\nveil_fps: %.1f\n",
                window->drawableWidth(), window->drawableHeight(), clear, drawn, flattened);
    return 0;
}
