#include "platform/backends/sdl_window.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/application.h"
#include "platform/backends/gl_api.h"
#include "platform/backends/sdl_x11_window.h"
#include "platform/log.h"

namespace platform {

namespace {

// One context to ask for: the numbers go to SDL's attributes, gles is handed on to the window, and
// name labels the reason when the attempt fails.
struct ContextKind {
    int profile;
    int major;
    int minor;
    bool gles;
    const char* name;
};

#if ROADWISE_GLES
constexpr ContextKind kContextKinds[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true, "OpenGL ES 3.0"}};
#else
// Order is preference: Create stops at the first entry that gives a context with all the functions
// GlApi loads.
constexpr ContextKind kContextKinds[] = {
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false, "OpenGL 3.3 core"},
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true, "OpenGL ES 3.0"}};
#endif

// Counts of SDL's performance counter per second, as a double for the pacing arithmetic.
double CounterFrequency() {
    return static_cast<double>(SDL_GetPerformanceFrequency());
}

// Holds what is written to standard error while it lives. The GL drivers print as they are
// tried; when one works, what they said is passed on, and when none does, it joins the one
// line that says why.
class StderrCapture {
public:
    StderrCapture() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = file_ != nullptr ? dup(STDERR_FILENO) : -1;
        if (saved_ >= 0) {
            dup2(fileno(file_), STDERR_FILENO);
        }
    }
    ~StderrCapture() { Finish(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Restores standard error; gives what was written, one line per line, without blank ones.
    std::vector<std::string> Finish() {
        std::vector<std::string> lines;
        if (saved_ < 0) {
            return lines;
        }
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
        std::rewind(file_);
        std::string line;
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
            if (c != '\n') {
                line.push_back(static_cast<char>(c));
            } else if (!line.empty()) {
                lines.push_back(std::move(line));
                line.clear();
            }
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
        }
        std::fclose(file_);
        file_ = nullptr;
        return lines;
    }

private:
    std::FILE* file_;
    int saved_ = -1;
};

}  // namespace

// ---- event loop ----

SdlEventLoop::SdlEventLoop(SDL_Window* window, bool mouseAsTouch)
    : window_(window), input_(mouseAsTouch) {
    controllers_.reserve(4);
}

// When SdlWindow owns this loop, its destructor has already closed the controllers and this finds
// an empty list.
SdlEventLoop::~SdlEventLoop() {
    CloseAllControllers();
}

// Clearing the list makes a second call harmless, which the two destructors rely on.
void SdlEventLoop::CloseAllControllers() {
    for (SDL_GameController* controller : controllers_) {
        SDL_GameControllerClose(controller);
    }
    controllers_.clear();
}

// A device index is only a position in SDL's current list and shifts as devices come and go, so
// open controllers are compared by instance id instead.
void SdlEventLoop::OpenController(int32_t deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    // SDL announces the controllers present at start-up as added, and may repeat itself.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* open : controllers_) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open)) == id) {
            return;
        }
    }
    if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) {
        controllers_.push_back(controller);
        Log::Info(std::string("controller connected: ") +
                  (SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : "?"));
    }
}

// Takes an instance id, unlike OpenController, because the device no longer has an index once it
// is gone.
void SdlEventLoop::CloseController(int32_t instanceId, InputState& state) {
    for (size_t i = 0; i < controllers_.size(); ++i) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controllers_[i])) == instanceId) {
            SDL_GameControllerClose(controllers_[i]);
            // The order of the list carries no meaning, so the last entry fills the gap; for the
            // last entry itself this is a plain self-assignment.
            controllers_[i] = controllers_.back();
            controllers_.pop_back();
            Log::Info("controller disconnected");
            break;
        }
    }
    // Whatever it held must not stay held: a brake stuck on, or a lane change repeating.
    input_.ReleasePad(state);
}

// Key repeats do not count, so holding F11 switches once instead of flipping back and forth.
// KMOD_ALT covers both the left and the right Alt key.
bool SdlEventLoop::IsFullscreenToggle(const SDL_Event& event) const {
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0) {
        return false;
    }
    const SDL_Keycode key = event.key.keysym.sym;
    return key == SDLK_F11 ||
           ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT) != 0);
}

bool SdlEventLoop::ToggleFullscreen(InputState& state) {
    if (window_ == nullptr) {
        return false;
    }
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!fullscreen) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        if (windowWidth_ > 0 && windowHeight_ > 0) {
            windowed_.w = windowWidth_;
            windowed_.h = windowHeight_;
        }
    }
    if (SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
        return false;
    }
    // Without a window manager nobody grants the request: the window would keep its size
    // while SDL reports the display's, so it is moved and sized here.
    if (!X11WindowManagerRuns(window_)) {
        SDL_Rect bounds{};
        const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        if (fullscreen) {
            PlaceX11Window(window_, windowed_.x, windowed_.y, windowed_.w, windowed_.h);
        } else if (SDL_GetDisplayBounds(display, &bounds) == 0) {
            PlaceX11Window(window_, bounds.x, bounds.y, bounds.w, bounds.h);
        }
    }
    RefreshSize(state);
    // SDL reports the new size at once; a window manager grants it a little later, and SDL
    // sends no event when the size granted is the one it already reported.
    sizeChecks_ = kSizeChecksAfterToggle;
    return true;
}

void SdlEventLoop::FillDisplayWithoutWindowManager(int32_t windowedWidth, int32_t windowedHeight) {
    if (window_ == nullptr || X11WindowManagerRuns(window_)) {
        return;
    }
    SDL_Rect bounds{};
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    if (SDL_GetDisplayBounds(display, &bounds) != 0) {
        return;
    }
    windowed_.x = bounds.x + (bounds.w - windowedWidth) / 2;
    windowed_.y = bounds.y + (bounds.h - windowedHeight) / 2;
    windowed_.w = windowedWidth;
    windowed_.h = windowedHeight;
    PlaceX11Window(window_, bounds.x, bounds.y, bounds.w, bounds.h);
}

void SdlEventLoop::RefreshSize(InputState& state) {
    if (window_ == nullptr) {
        return;
    }
    int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window_, &width, &height);
    // SDL's figures are what it asked for; the X server says what was granted. X11 windows
    // are not scaled, so points and pixels are one.
    if (int32_t x11Width = 0, x11Height = 0; QueryX11WindowSize(window_, x11Width, x11Height)) {
        windowWidth = width = x11Width;
        windowHeight = height = x11Height;
    }
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    drawableWidth_ = width;
    drawableHeight_ = height;
    input_.SetWindowSize(windowWidth, windowHeight, width, height, state);
}

void SdlEventLoop::Poll(InputState& state) {
    if (!sized_) {
        RefreshSize(state);
        sized_ = true;
    } else {
        if (sizeChecks_ > 0) {
            --sizeChecks_;
            int32_t width = 0, height = 0;
            if (QueryX11WindowSize(window_, width, height) &&
                (width != windowWidth_ || height != windowHeight_)) {
                RefreshSize(state);
            }
        }
        // A state that this loop has not filled before (the game's, after the splash's) must
        // not wait for a size change to learn the size: until then its canvases would be laid
        // out for their reference size, drawn cropped, and hit where nothing is drawn.
        state.SetScreenSize(input_.drawableWidth(), input_.drawableHeight());
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            closeRequested_ = true;
            Application::Quit();
            continue;
        }
        if (IsFullscreenToggle(event)) {
            ToggleFullscreen(state);
            continue;
        }
        if (event.type == SDL_CONTROLLERDEVICEADDED) {
            OpenController(event.cdevice.which);
            continue;
        }
        if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
            CloseController(event.cdevice.which, state);
            continue;
        }
        input_.HandleEvent(event, state);
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
             event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)) {
            RefreshSize(state);
        }
    }
    state.SetPadsConnected(controllersOpen());
}

// ---- window ----

VideoDriverChoice ChooseVideoDriver(const char* sdlVideoDriver, const char* display,
                                    const char* waylandDisplay, bool offscreenAllowed) {
    // A variable that is set but empty counts as not set.
    auto set = [](const char* value) { return value != nullptr && value[0] != '\0'; };
    if (set(sdlVideoDriver)) {
        return {};  // asked for by name: SDL reads it itself
    }
    // Naming the drivers keeps SDL from trying Wayland where there is none, which prints a
    // stray line about XDG_RUNTIME_DIR.
    if (set(waylandDisplay) && set(display)) {
        return {"wayland,x11", ""};
    }
    if (set(waylandDisplay)) {
        return {"wayland", ""};
    }
    if (set(display)) {
        return {"x11", ""};
    }
    // Reached only when neither display variable is set, so a run that may draw offscreen still
    // prefers a real display.
    if (offscreenAllowed) {
        return {"offscreen", ""};
    }
    return {"", "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set; "
                "SDL_VIDEODRIVER=offscreen runs without one)"};
}

// Must run before anything else starts SDL's video, because the driver hint is read at that
// moment. Video stays started when this returns Ready or TooLarge; SDL counts the starts, and
// Create adds one of its own.
DisplayStatus PrepareDisplay(const WindowSettings& settings, bool offscreenAllowed,
                             std::string& message) {
    const VideoDriverChoice choice =
        ChooseVideoDriver(SDL_getenv("SDL_VIDEODRIVER"), SDL_getenv("DISPLAY"),
                          SDL_getenv("WAYLAND_DISPLAY"), offscreenAllowed);
    if (!choice.problem.empty()) {
        message = choice.problem;
        return DisplayStatus::NoDisplay;
    }
    if (!choice.hint.empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.hint.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        message = std::string("cannot open a window: ") + SDL_GetError();
        return DisplayStatus::NoDisplay;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool offscreen = driver == "offscreen" || driver == "dummy";
    // Neither case is bound to the size of the desktop, so the size check is skipped.
    if (offscreen || settings.fullscreen) {
        return DisplayStatus::Ready;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
        return DisplayStatus::Ready;  // the size is unknown; let the window manager decide
    }
    // A size equal to the display still fits: 1920x1080 on a 1920x1080 display is Ready, while
    // 2000x1000 is TooLarge by its width alone.
    if (settings.width > mode.w || settings.height > mode.h) {
        message = "a " + std::to_string(settings.width) + "x" + std::to_string(settings.height) +
                  " window is larger than the " + std::to_string(mode.w) + "x" +
                  std::to_string(mode.h) + " display (SDL_VIDEODRIVER=offscreen draws larger " +
                  "pictures)";
        return DisplayStatus::TooLarge;
    }
    return DisplayStatus::Ready;
}

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowSettings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Mesa prints its own lines while it tries drivers; the reason this gives when none works
    // is the one line the player gets. Setting either variable brings them back.
    SDL_setenv("LIBGL_DEBUG", "quiet", 0);
    SDL_setenv("EGL_LOG_LEVEL", "fatal", 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.hidden)
        flags |= SDL_WINDOW_HIDDEN;

    std::string reasons;
    // A driver that fails through an X error would otherwise end the game inside Xlib.
    X11ErrorTrap errors;
    StderrCapture driverMessages;
    for (const ContextKind& kind : kContextKinds) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_Window* window =
            SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             settings.width, settings.height, flags);
        if (window == nullptr) {
            reasons += std::string(reasons.empty() ? "" : "; ") + kind.name + ": " + SDL_GetError();
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        // Read before asking X anything, which may leave SDL an error of its own.
        const std::string sdlError = context == nullptr ? SDL_GetError() : "";
        const std::string xError = errors.Take(window);
        std::string missing;
        if (context == nullptr || !xError.empty()) {
            reasons += std::string(reasons.empty() ? "" : "; ") + kind.name + ": " +
                       (xError.empty() ? sdlError : xError);
        } else if (!Gl().Load(reinterpret_cast<GlApi::Loader>(SDL_GL_GetProcAddress), missing)) {
            reasons += std::string(reasons.empty() ? "" : "; ") + kind.name + ": no " + missing;
        } else {
            for (const std::string& line : driverMessages.Finish()) {
                std::fprintf(stderr, "%s\n", line.c_str());
            }
            std::unique_ptr<SdlWindow> created(
                new SdlWindow(window, context, kind.gles, settings.paced));
            if (settings.fullscreen) {
                created->events_.FillDisplayWithoutWindowManager(settings.width, settings.height);
            }
            return created;
        }
        if (context != nullptr)
            SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
    }
    for (const std::string& line : driverMessages.Finish()) {
        reasons += "; " + line;
    }
    error = "no usable OpenGL 3.3 or OpenGL ES 3.0 context (" + reasons + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
}

// Expects the context to be current and Gl() loaded, since it asks for the renderer name and sets
// the swap interval.
SdlWindow::SdlWindow(SDL_Window* window, SDL_GLContext context, bool gles, bool paced)
    : window_(window), context_(context), gles_(gles), paced_(paced), events_(window) {
    // Without controllers the game still plays from the keyboard, mouse and touch.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Info(std::string("no game controllers: ") + SDL_GetError());
    } else {
        controllersStarted_ = true;
    }
    if (const auto* name = Gl().GetString(GL_RENDERER)) {
        rendererName_ = reinterpret_cast<const char*>(name);
    }
    if (paced_) {
        // Adaptive sync first, plain sync next; where neither is offered the limiter paces.
        vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    SDL_DisplayMode mode;
    // SDL answers with a negative index on failure; the first display is used then.
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    // SDL gives 0 for an unknown refresh rate, in which case Application keeps the rate it has.
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        Application::SetRefreshRate(mode.refresh_rate);
    }
    ApplyApplicationSettings();
}

// Order matters: controllers close before their subsystem stops, the context goes before its
// window, and video ends last. Resetting Gl() drops function pointers that belonged to the deleted
// context.
SdlWindow::~SdlWindow() {
    events_.CloseAllControllers();
    if (controllersStarted_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    Gl() = GlApi{};
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::ApplyApplicationSettings() {
    const int32_t timeout = Application::sleepTimeout();
    // sleepApplied_ forces the first call through, even if the timeout happens to equal the
    // initial 0 of appliedSleepTimeout_.
    if (sleepApplied_ && timeout == appliedSleepTimeout_) {
        return;
    }
    if (timeout == Application::NeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
    appliedSleepTimeout_ = timeout;
    sleepApplied_ = true;
}

// Pacing comes after the swap, so time the swap spent waiting for the display already counts
// towards the frame.
void SdlWindow::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
    ApplyApplicationSettings();
    Pace();
}

void SdlWindow::Pace() {
    if (!paced_) {
        return;
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    const double frequency = CounterFrequency();
    // At least 1, because the rate is used as a divisor below.
    const int32_t refresh = std::max(Application::refreshRate(), 1);
    // Some drivers (offscreen ones among them) accept a swap interval and then ignore it:
    // if the first second of synced swaps runs much faster than the display, stop trusting it.
    if (vsync_ && swapsMeasured_ < refresh) {
        // The first swap only starts the clock, so 60 swaps span 59 intervals. At 60 Hz the limit
        // is 0.6 * 59 / 60 = 0.59 seconds: real sync needs about 0.98, and anything faster than
        // 100 frames a second loses its trust. The check runs once, as the count stops at the
        // refresh rate.
        if (swapsMeasured_ == 0)
            firstPacedSwap_ = now;
        if (++swapsMeasured_ == refresh) {
            const double seconds = static_cast<double>(now - firstPacedSwap_) / frequency;
            if (seconds < 0.6 * static_cast<double>(refresh - 1) / refresh) {
                vsync_ = false;
                Log::Info("vertical sync is not pacing frames; limiting to the refresh rate");
            }
        }
    }
    const int32_t target = Application::targetFrameRate();
    // Sync alone is enough unless a lower rate is wanted: a target of 30 on a 60 Hz display goes
    // on to the limiter. lastSwap_ is kept up to date so that the limiter can take over at any
    // frame.
    if (vsync_ && (target <= 0 || target >= refresh)) {
        lastSwap_ = now;
        return;
    }
    // A target of 120 on a 60 Hz display gives 60, and so does a target of 0.
    const int32_t rate = target > 0 ? std::min(target, refresh) : refresh;
    const uint64_t interval = static_cast<uint64_t>(frequency / rate);
    const uint64_t due = lastSwap_ + interval;
    if (lastSwap_ != 0 && now < due) {
        const double wait = static_cast<double>(due - now) / frequency;
        // Sleeping can overshoot, so about a millisecond is left for the yielding loop: a wait of
        // 10.4 ms sleeps for 9 and yields through the remaining 1.4. Waits of up to 2 ms do not
        // sleep at all.
        if (wait > 0.002) {
            SDL_Delay(static_cast<Uint32>((wait - 0.001) * 1000.0));
        }
        while (SDL_GetPerformanceCounter() < due) {
            std::this_thread::yield();
        }
        // Keep the cadence: a late frame does not push every later frame back.
        lastSwap_ = due;
    } else {
        // The first frame, or one already past its due time, restarts the count from now, so the
        // next frame gets a full interval.
        lastSwap_ = now;
    }
}

}  // namespace platform
