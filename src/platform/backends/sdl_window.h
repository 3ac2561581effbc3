#pragma once

#include <platform_backend_gate.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/gl_renderer.h"
#include "platform/backends/sdl_input.h"
#include "platform/backends/sdl_types.h"
#include "platform/input.h"

namespace platform {

struct WindowSettings {
    int32_t width = 1280;
    int32_t height = 720;
    bool fullscreen = false;  // desktop fullscreen
    bool hidden = false;
    // Pace frames to the display (vertical sync, or a frame limiter where sync is not
    // offered). Off for screenshots and benchmarks, which run as fast as they can.
    bool paced = true;
    std::string title = "Roadwise";
};

// Which of SDL's video drivers a run may use. Without a display SDL would fall back to its
// offscreen driver and run an invisible game that never ends, so that driver is taken only
// when asked for (SDL_VIDEODRIVER=offscreen) or by runs that need no one to look: screenshots
// and benchmarks.
struct VideoDriverChoice {
    std::string hint;     // SDL's video driver hint to set; empty: leave SDL's choice alone
    std::string problem;  // non-empty: there is no display to use, and this says why
};
VideoDriverChoice ChooseVideoDriver(const char* sdlVideoDriver, const char* display,
                                    const char* waylandDisplay, bool offscreenAllowed);

enum class DisplayStatus { Ready, NoDisplay, TooLarge };

// Picks the video driver (from the environment) and opens SDL's video, then checks that a
// window of the asked size fits the display (desktop fullscreen and the offscreen driver
// take any size). Says why in `message` when it is not Ready.
DisplayStatus PrepareDisplay(const WindowSettings& settings, bool offscreenAllowed,
                             std::string& message);

// Pumps SDL's event queue once per frame: every event goes to SdlInput, the close button asks
// the application to quit, and size changes re-read the drawable size from the window (when
// there is one). Every state it polls gets the last known size, so a state polled for the
// first time (a new engine's) starts at the window's size. F11 and Alt+Enter switch the
// window between windowed and desktop fullscreen (the game does not see those keys). Game
// controllers are opened as they are plugged in and closed as they go, and every state it polls
// learns how many are open. Needs only SDL's event
// subsystem, so tests can push events into it.
class SdlEventLoop : public IInputBackend {
public:
    explicit SdlEventLoop(SDL_Window* window = nullptr, bool mouseAsTouch = true);
    ~SdlEventLoop() override;
    SdlEventLoop(const SdlEventLoop&) = delete;
    SdlEventLoop& operator=(const SdlEventLoop&) = delete;

    void Poll(InputState& state) override;

    bool closeRequested() const { return closeRequested_; }
    SdlInput& input() { return input_; }
    int32_t drawableWidth() const { return drawableWidth_; }
    int32_t drawableHeight() const { return drawableHeight_; }
    // In window points, the unit of mouse positions (drawable pixels on a high-DPI display
    // are more).
    int32_t windowWidth() const { return windowWidth_; }
    int32_t windowHeight() const { return windowHeight_; }
    // Re-reads the window and drawable sizes (at start and after a size change).
    void RefreshSize(InputState& state);
    // Windowed to desktop fullscreen and back; false when there is no window or SDL refuses.
    bool ToggleFullscreen(InputState& state);
    // For a window made full screen: where no window manager would grant that, places it over
    // the display, and keeps the windowed size (centred) for the way back.
    void FillDisplayWithoutWindowManager(int32_t windowedWidth, int32_t windowedHeight);
    int32_t controllersOpen() const { return static_cast<int32_t>(controllers_.size()); }
    void CloseAllControllers();

private:
    bool IsFullscreenToggle(const SDL_Event& event) const;
    void OpenController(int32_t deviceIndex);
    void CloseController(int32_t instanceId, InputState& state);

    SDL_Window* window_;
    std::vector<_SDL_GameController*> controllers_;
    SdlInput input_;
    bool closeRequested_ = false;
    static constexpr int32_t kSizeChecksAfterToggle = 120;  // frames
    bool sized_ = false;
    int32_t sizeChecks_ = 0;  // frames left in which the X server's size is asked again
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;  // where the window was before it went full screen
    int32_t windowWidth_ = 0;
    int32_t windowHeight_ = 0;
    int32_t drawableWidth_ = 0;
    int32_t drawableHeight_ = 0;
};

// The game's window with its OpenGL context: OpenGL 3.3 core where the driver has it, else
// OpenGL ES 3.0. High-DPI aware: the drawable size, not the window size, sets the viewport.
class SdlWindow : public IGlSurface {
public:
    // Null with a one-line reason when SDL or a usable GL context cannot be had.
    static std::unique_ptr<SdlWindow> Create(const WindowSettings& settings, std::string& error);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // IGlSurface: swaps, then waits out the rest of the frame when pacing needs a limiter.
    void SwapBuffers() override;
    int32_t drawableWidth() const override { return events_.drawableWidth(); }
    int32_t drawableHeight() const override { return events_.drawableHeight(); }

    SdlEventLoop& events() { return events_; }
    bool gles() const { return gles_; }
    bool vsync() const { return vsync_; }
    const std::string& rendererName() const { return rendererName_; }
    SDL_Window* handle() const { return window_; }

    // Screen sleep and target frame rate as Application holds them; cheap when unchanged.
    void ApplyApplicationSettings();

private:
    SdlWindow(SDL_Window* window, SDL_GLContext context, bool gles, bool paced);
    void Pace();

    SDL_Window* window_;
    SDL_GLContext context_;
    bool gles_;
    bool paced_;
    bool vsync_ = false;
    std::string rendererName_;
    SdlEventLoop events_;
    int32_t appliedSleepTimeout_ = 0;
    bool sleepApplied_ = false;
    bool controllersStarted_ = false;
    uint64_t lastSwap_ = 0;
    uint64_t firstPacedSwap_ = 0;
    int32_t swapsMeasured_ = 0;
};

}  // namespace platform
