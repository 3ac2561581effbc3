#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/component.h"
#include "platform/input.h"
#include "platform/ref.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_rect.h"

namespace platform {

class Button;
class Graphic;
class Scene;
class Transform;
class UiDragTarget;

// The root of a UI tree. Its units are those of a 1920×1080 reference screen, scaled to the
// window by matching the width or the height, whichever keeps the whole reference area on
// screen: a wide phone in landscape matches the height and gains room at the sides, a 4:3
// window matches the width and gains room at the top and bottom.
//
// Every frame the canvas lays its rectangles out and sends the frame's touches (the mouse is
// one of them) to its widgets: a press goes to the topmost graphic that catches touches and
// from there to the nearest button above it; each finger keeps its own target, so a pedal can
// be held while another finger swipes or taps.
class Canvas : public Component {
public:
    static constexpr glm::vec2 kReferenceResolution{1920.0f, 1080.0f};
    // Pixels a finger must travel before a press turns into a drag of a scroll view.
    static constexpr float kDragThreshold = 10.0f;

    // Pixels of the drawable surface. Each frame the canvas takes the size from Input when it
    // knows one; tests and tools may set it directly.
    void SetScreenSize(int32_t width, int32_t height);
    int32_t screenWidth() const { return screenWidth_; }
    int32_t screenHeight() const { return screenHeight_; }
    const glm::vec2& referenceResolution() const { return referenceResolution_; }
    // Pixels per canvas unit.
    float scaleFactor() const;
    // The canvas in its own units; at least the reference resolution on both axes.
    glm::vec2 size() const;
    UiPlacement rootPlacement() const;
    int32_t sortOrder() const { return sortOrder_; }
    void SetSortOrder(int32_t order) { sortOrder_ = order; }

    // Resolves every rectangle and lists the visible graphics in drawing order.
    void Layout();
    // The topmost graphic that catches touches at a point in pixels (y up), from the last
    // layout; null when there is none.
    Graphic* Raycast(glm::vec2 screenPoint);
    // A button as the last layout placed it, in pixels of the drawable (y up).
    struct ShownButton {
        Button* button;
        UiRect pixels;
    };
    // The buttons that a touch at their centre would press, from the last layout: shown,
    // interactable, and not covered there by another graphic. Appends to out.
    void ListShownButtons(std::vector<ShownButton>& out);
    // Sends the frame's touches to the widgets. Called by the canvas every frame.
    void ProcessInput(const InputState& input);
    // Lays out and appends this canvas's quads.
    void BuildDrawList(UiDrawList& list);
    // Rasterises the characters (UTF-8) at the size and face of every label on the canvas,
    // hidden ones too, so that the first frames showing them do not: for counters, call it
    // once the screens are built ("0123456789 :.,m").
    void PrewarmGlyphs(std::string_view characters);

    void ReadFields(FieldReader& fields) override;

    // Canvases that are enabled on active objects, in every scene.
    static std::vector<Canvas*>& EnabledCanvases();

protected:
    void OnEnabled() override;
    void OnFrame() override;
    void OnDisabled() override;

private:
    struct Drawable {
        Ref<Graphic> graphic;
        UiPlacement placement;
        UiRect rect;
        UiRect clip;
        bool clipped;
    };
    struct Pointer {
        int32_t fingerId = -1;
        Ref<Button> pressed;
        Ref<UiDragTarget> dragTarget;
        glm::vec2 pressPoint{0.0f};  // canvas units
        bool dragging = false;
        bool seen = false;
    };

    void LayoutNode(Transform& node, const UiPlacement& parent, UiRect clip, bool clipped);
    Graphic* RaycastCanvas(glm::vec2 canvasPoint);
    Button* PressTargetOf(Graphic* hit) const;
    UiDragTarget* DragTargetOf(Graphic* hit) const;
    Pointer* FindPointer(int32_t fingerId);
    void Begin(Pointer& pointer, int32_t fingerId, glm::vec2 point);
    void Move(Pointer& pointer, glm::vec2 point);
    void End(Pointer& pointer, glm::vec2 point, bool mayClick);
    void LetGo(Button& button);
    void TakeScreenSizeFromInput();

    glm::vec2 referenceResolution_ = kReferenceResolution;
    int32_t screenWidth_ = static_cast<int32_t>(kReferenceResolution.x);
    int32_t screenHeight_ = static_cast<int32_t>(kReferenceResolution.y);
    int32_t sortOrder_ = 0;
    std::vector<Drawable> drawables_;
    std::array<Pointer, InputState::MaxTouches> pointers_{};
    bool layoutStale_ = true;
};

// Draws every top-level canvas of the scene into list (cleared first), lowest sort order
// first, for a drawable surface of width × height pixels.
void BuildUiDrawList(Scene& scene, int32_t width, int32_t height, UiDrawList& list);

}  // namespace platform
