/*
 * Ties the page's canvas to the game: it opens a WebGL 2 context, loads the GL functions through
 * it and feeds browser events into one shared WebInput. Create() runs the steps in order: context,
 * GL loading, first size, then listeners. From then on the browser calls the static handlers,
 * which get the WebCanvas back from the user pointer and pass keys, pointers and focus to
 * events(). A window resize runs Resize() again, which keeps the canvas's pixel size and the
 * input's idea of it in step.
 */
#include "platform/backends/web_canvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/backends/gl_api.h"
#include "platform/log.h"

namespace platform {

namespace {

// A CSS selector, used for the context, the size and the canvas listeners alike, so the page must
// hold an element with this id.
constexpr const char* kCanvas = "#canvas";

void* LoadGl(const char* name) {
    return emscripten_webgl_get_proc_address(name);
}

// Keys the page keeps for itself (reload, developer tools, full screen) pass through; every
// other key is the game's, so arrows and space do not scroll the page.
bool BrowserKeepsKey(KeyCode key) {
    return key == KeyCode::None || key == KeyCode::F5 || key == KeyCode::F11 ||
           key == KeyCode::F12 || key == KeyCode::Tab;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
    auto& input = static_cast<WebCanvas*>(user)->events();
    // The DOM code names the physical key, so bindings do not shift with the keyboard layout.
    const KeyCode key = KeyFromDomCode(event->code);
    // Returning false leaves the default action to the browser, so shortcuts such as Ctrl+C keep
    // working.
    if (event->ctrlKey || event->metaKey) {
        return EM_FALSE;
    }
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        input.KeyDown(key);
    } else {
        input.KeyUp(key);
    }
    // True makes Emscripten cancel the browser's default action. Keys the browser keeps have still
    // been passed to the input above.
    return BrowserKeepsKey(key) ? EM_FALSE : EM_TRUE;
}

// The canvas fills the window from its top-left corner, so the page's coordinates are the
// canvas's, also for moves and releases outside it.
glm::vec2 MousePosition(const EmscriptenMouseEvent* event) {
    return {static_cast<float>(event->clientX), static_cast<float>(event->clientY)};
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    auto& input = static_cast<WebCanvas*>(user)->events();
    // Only the main button (0) presses and releases. Moves are let through whatever the button
    // field says.
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) {
        return EM_FALSE;
    }
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            input.PointerDown(WebInput::kMousePointer, MousePosition(event));
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            input.PointerMove(WebInput::kMousePointer, MousePosition(event));
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            input.PointerUp(WebInput::kMousePointer, MousePosition(event));
            break;
        default:
            break;
    }
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    auto& input = static_cast<WebCanvas*>(user)->events();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        // The list also holds fingers that merely rest on the screen. If finger 0 rests while
        // finger 1 lands, both are listed but only finger 1 is changed; without this test finger 0
        // would go down twice.
        if (!touch.isChanged) {
            continue;
        }
        const glm::vec2 position(static_cast<float>(touch.targetX),
                                 static_cast<float>(touch.targetY));
        // The identifier stays the same from touch start to end or cancel, which ties a finger's
        // events together.
        const int64_t pointer = touch.identifier;
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                input.PointerDown(pointer, position);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                input.PointerMove(pointer, position);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                input.PointerUp(pointer, position);
                break;
            // Touch cancel, the one other type Listen() registers: the browser has taken the touch
            // away, so it ends without a release.
            default:
                input.PointerCancel(pointer);
                break;
        }
    }
    // Handled here, so the browser neither scrolls nor makes mouse events from the touch.
    return EM_TRUE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user) {
    static_cast<WebCanvas*>(user)->events().SetFocus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
    static_cast<WebCanvas*>(user)->Resize();
    return EM_FALSE;
}

}  // namespace

// A hidden page counts as lost focus too, so held keys and touches are let go.
struct WebCanvasEvents {
    // A static member of a befriended struct, because it writes the private visible_ and a free
    // function could not.
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
        auto* canvas = static_cast<WebCanvas*>(user);
        canvas->visible_ = event->hidden == 0;
        canvas->events().SetFocus(canvas->visible_);
        return EM_FALSE;
    }
};

std::unique_ptr<WebCanvas> WebCanvas::Create(std::string& error) {
    // The constructor is private, so std::make_unique cannot reach it. On the early returns below,
    // the destructor releases whatever was already created.
    std::unique_ptr<WebCanvas> canvas(new WebCanvas());
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // The drawing buffer's content is not kept once a frame is shown, so every frame has to be
    // drawn in full.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    canvas->context_ = emscripten_webgl_create_context(kCanvas, &attributes);
    // Emscripten reports failure as zero or a negative code, so only a positive handle is a
    // context.
    if (canvas->context_ <= 0) {
        error = "this browser offers no WebGL 2";
        return nullptr;
    }
    // Must come before Load() and GetString(), since GL calls act on the current context.
    emscripten_webgl_make_context_current(canvas->context_);
    std::string missing;
    if (!Gl().Load(&LoadGl, missing)) {
        error = "WebGL 2 lacks " + missing;
        return nullptr;
    }
    const auto* renderer = reinterpret_cast<const char*>(Gl().GetString(GL_RENDERER));
    canvas->rendererName_ = renderer != nullptr ? renderer : "WebGL 2";
    canvas->Resize();
    // Last, so no handler is registered before the GL functions and the size are in place.
    canvas->Listen();
    return canvas;
}

WebCanvas::~WebCanvas() {
    // The listeners hold a raw pointer to this object and must go before it does. The call removes
    // every listener registered through Emscripten's HTML5 API, not just those set in Listen().
    emscripten_html5_remove_all_event_listeners();
    if (context_ > 0) {
        emscripten_webgl_destroy_context(context_);
    }
}

bool WebCanvas::TouchDevice() {
    return EM_ASM_INT({ return (navigator.maxTouchPoints || 0) > 0 ? 1 : 0; }) != 0;
}

void WebCanvas::Resize() {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // CSS size times pixel ratio, rounded: 800 by 600 at a ratio of 1.5 gives 1200 by 900. A
    // collapsed canvas of width 0 counts as 1, giving 2 pixels at a ratio of 2.
    const auto width = static_cast<int32_t>(std::lround(std::max(cssWidth, 1.0) * ratio));
    const auto height = static_cast<int32_t>(std::lround(std::max(cssHeight, 1.0) * ratio));
    int currentWidth = 0;
    int currentHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &currentWidth, &currentHeight);
    // Setting a canvas's size clears it even when the numbers are the same, so it is done only on
    // a real change.
    if (currentWidth != width || currentHeight != height) {
        emscripten_set_canvas_element_size(kCanvas, width, height);
    }
    // Passed on even when the pixel size is unchanged, because the CSS size and ratio can change
    // while their product does not. Pointer events come in CSS pixels, the renderer draws in
    // device pixels.
    input_.SetSize(cssWidth, cssHeight, width, height);
}

void WebCanvas::Listen() {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, this, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(window, this, EM_TRUE, OnKey);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
    // Moves and releases anywhere on the page, so a drag that leaves the canvas still ends.
    emscripten_set_mousemove_callback(window, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(window, this, EM_TRUE, OnMouse);
    // Browsers send a touch's later events to the element where it began, so the canvas still
    // hears a finger that slides off it.
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_focus_callback(window, this, EM_TRUE, OnFocus);
    emscripten_set_blur_callback(window, this, EM_TRUE, OnFocus);
    emscripten_set_resize_callback(window, this, EM_TRUE, OnResize);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebCanvasEvents::OnVisibility);
}

}  // namespace platform
