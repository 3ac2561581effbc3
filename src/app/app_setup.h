#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "platform/audio/audio_backend.h"
#include "platform/backends/gl_renderer.h"
#include "platform/backends/sdl_window.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_frame_renderer.h"

namespace app {

// Every component type the content may name, registered by name.
void RegisterComponentTypes();

// What every mode shares: the component types registered, the random generator
// seeded (from --seed or the clock), the preference store opened in the data folder, and the
// build kind (--touch-ui behaves as the phone build).
void SetUpCommon(const CommandLine& options);

// The screens drawn over a renderer's 3D image: what a scene with an interface renders through.
class InterfaceDrawing {
public:
    explicit InterfaceDrawing(platform::GlRenderer& renderer) : frameRenderer_(renderer, list_) {
        renderer.SetUiDrawList(&list_);
    }
    InterfaceDrawing(const InterfaceDrawing&) = delete;
    InterfaceDrawing& operator=(const InterfaceDrawing&) = delete;
    platform::IFrameRenderer& renderer() { return frameRenderer_; }

private:
    platform::UiDrawList list_;
    platform::UiFrameRenderer frameRenderer_;
};

// A window with its OpenGL renderer.
struct Display {
    std::unique_ptr<platform::SdlWindow> window;
    std::unique_ptr<platform::GlRenderer> renderer;
    std::unique_ptr<InterfaceDrawing> interfaceDrawing;

    // The renderer that draws the scene's screens over its 3D image (made on first use).
    platform::IFrameRenderer& Interface();
};

// Opens the window the options ask for, paced by the display or not; a renderer that finishes
// each frame keeps no frame in flight (screenshots). Without a usable GL context it prints one
// line saying why and gives nothing; the caller exits with kNoDisplayExitCode.
std::optional<Display> OpenDisplay(const CommandLine& options, bool paced, bool finishEachFrame,
                                   std::string title = "Roadwise");

constexpr int kNoDisplayExitCode = 3;
constexpr int kRefusedExitCode = 2;

// Before a mode that draws starts: picks the video driver and checks the display and the
// window size (printing one line and giving kNoDisplayExitCode or kRefusedExitCode when they
// will not do), and checks that the screenshot can be written before anything is rendered.
// Gives 0 when the run may go on.
int PrepareToDraw(const CommandLine& options);

// Whether a file can be written at `path`, without changing what is there: a file already
// there keeps its contents, and a new one is not left behind. Else the system's reason.
bool CanWriteFile(const std::string& path, std::string& reason);

// The sound device for as long as it lives: every source plays through it. Without a device
// the game runs silent (one line in the log) with the sources' state kept. Call Update once
// per frame.
class SoundOutput {
public:
    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;
    void Update(float unscaledStep);

private:
    std::unique_ptr<platform::IAudioBackend> backend_;
};

}  // namespace app
