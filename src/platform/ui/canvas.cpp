/*
 * Lays out a tree of UI objects, routes touches to the buttons and drag targets in it, and writes
 * its graphics to a draw list. Layout flattens the tree into drawables_ in painting order, and
 * both drawing and hit testing read that list, from opposite ends. Each frame takes the screen
 * size, lays out and then handles touches, since hit tests need current places. Anything that may
 * run listeners marks the layout stale, so the next hit test rebuilds it. Pointers remember what
 * each finger pressed until it lets go.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_drag_target.h"
#include "platform/ui/ui_mesh_writer.h"

namespace platform {

void Canvas::SetScreenSize(int32_t width, int32_t height) {
    // A zero or negative size is ignored and the last one kept, because other methods divide by
    // the scale factor made from it.
    if (width > 0 && height > 0) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
}

float Canvas::scaleFactor() const {
    const float byWidth = static_cast<float>(screenWidth_) / referenceResolution_.x;
    const float byHeight = static_cast<float>(screenHeight_) / referenceResolution_.y;
    // The smaller ratio lets the whole reference area fit. With a reference of 1920 by 1080 on a
    // 2400 by 1080 screen the ratios are 1.25 and 1, so the factor is 1 and the canvas is 2400
    // units wide.
    return std::min(byWidth, byHeight);
}

glm::vec2 Canvas::size() const {
    return glm::vec2(static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)) /
           scaleFactor();
}

UiPlacement Canvas::rootPlacement() const {
    UiPlacement root;
    root.size = size();
    root.pivot = glm::vec2(0.5f);
    root.pivotPoint = root.size * 0.5f;
    return root;
}

void Canvas::ReadFields(FieldReader& fields) {
    fields.Read("referenceResolution", referenceResolution_);
    fields.Read("sortOrder", sortOrder_);
    // Both values are divisors in scaleFactor.
    if (referenceResolution_.x <= 0.0f || referenceResolution_.y <= 0.0f) {
        fields.Fail("referenceResolution", "expected a width and a height above 0");
    }
}

// ---- layout ----

void Canvas::Layout() {
    // The game's screens hold a few hundred graphics; a screen with more grows the list once.
    constexpr size_t kDrawableRoom = 512;
    drawables_.reserve(kDrawableRoom);
    // Clearing keeps the capacity, so repeated layouts reuse the same memory.
    drawables_.clear();
    LayoutNode(transform(), rootPlacement(), UiRect{}, false);
    layoutStale_ = false;
}

// Walks depth first and adds a parent before its children, so later entries are painted over
// earlier ones. The clip is passed by value: a mask narrows it for its own subtree and leaves its
// siblings alone.
void Canvas::LayoutNode(Transform& node, const UiPlacement& parent, UiRect clip, bool clipped) {
    GameObject& object = node.gameObject();
    // The object's own flag is enough, as an inactive parent has already ended the walk above it.
    if (!object.activeSelf()) {
        return;
    }
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;
    RectMask* mask = nullptr;
    // One pass picks out the first live component of each kind instead of searching the list three
    // times.
    for (const auto& component : object.components()) {
        Component* c = component.get();
        if (c->destroyed()) {
            continue;
        }
        if (rect == nullptr) {
            if (auto* r = dynamic_cast<RectTransform*>(c)) {
                rect = r;
                continue;
            }
        }
        if (graphic == nullptr) {
            if (auto* g = dynamic_cast<Graphic*>(c)) {
                graphic = g;
                continue;
            }
        }
        if (mask == nullptr) {
            mask = dynamic_cast<RectMask*>(c);
        }
    }
    const bool isRoot = &node == &transform();
    // The canvas's own object always fills the screen, even if it has a RectTransform. A node
    // without one hands its parent's placement on to its children.
    const UiPlacement placement = rect != nullptr && !isRoot ? rect->PlaceIn(parent) : parent;
    const UiRect area = placement.rect();
    if (graphic != nullptr && graphic->enabled()) {
        // Added before the object's own mask is applied, so a mask's graphic is cut only by the
        // masks above it.
        drawables_.push_back(Drawable{Ref<Graphic>(graphic), placement, area, clip, clipped});
    }
    if (mask != nullptr && mask->enabled()) {
        // Nested masks leave only their common area. The first one takes its area as it is, since
        // the clip passed in means nothing until clipped is set.
        clip = clipped ? clip.Intersect(area) : area;
        clipped = true;
    }
    for (Transform* child : node.children()) {
        LayoutNode(*child, placement, clip, clipped);
    }
}

// ---- hit testing ----

Graphic* Canvas::Raycast(glm::vec2 screenPoint) {
    return RaycastCanvas(screenPoint / scaleFactor());
}

Graphic* Canvas::RaycastCanvas(glm::vec2 point) {
    if (layoutStale_) {
        Layout();
    }
    // Goes backwards because the last graphic painted lies on top.
    for (auto it = drawables_.rbegin(); it != drawables_.rend(); ++it) {
        Graphic* graphic = it->graphic.Get();
        // The list can be older than the latest change, so each graphic is checked again for being
        // alive and enabled.
        if (graphic == nullptr || !graphic->raycastTarget() || !graphic->isActiveAndEnabled()) {
            continue;
        }
        if (!it->rect.Contains(point) || (it->clipped && !it->clip.Contains(point))) {
            continue;
        }
        return graphic;
    }
    return nullptr;
}

Button* Canvas::PressTargetOf(Graphic* hit) const {
    // Climbs from the graphic to the canvas's own object and stops at the nearest enabled button,
    // so a label inside a button presses that button. A disabled button component is passed over
    // and the climb goes on.
    for (Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        if (Button* button = t->gameObject().GetComponent<Button>();
            button != nullptr && button->isActiveAndEnabled()) {
            // A button that is switched off still takes the press, so it does not fall
            // through to whatever lies behind it.
            return button->interactable() ? button : nullptr;
        }
        if (t == &transform()) {
            break;
        }
    }
    return nullptr;
}

UiDragTarget* Canvas::DragTargetOf(Graphic* hit) const {
    // The same climb, made apart from the button search, so one finger can hold a button and the
    // scrolling area around it until it is clear which one is meant.
    for (Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        if (UiDragTarget* target = t->gameObject().GetComponent<UiDragTarget>();
            target != nullptr && target->isActiveAndEnabled()) {
            return target;
        }
        if (t == &transform()) {
            break;
        }
    }
    return nullptr;
}

void Canvas::ListShownButtons(std::vector<ShownButton>& out) {
    // Doing this first also keeps RaycastCanvas from rebuilding drawables_ while the loop below
    // walks it.
    if (layoutStale_) {
        Layout();
    }
    const float scale = scaleFactor();
    for (const Drawable& drawable : drawables_) {
        Graphic* graphic = drawable.graphic.Get();
        if (graphic == nullptr || !graphic->isActiveAndEnabled()) {
            continue;
        }
        // Only a graphic on the button's own object counts. An object adds at most one drawable,
        // so a button is listed once.
        Button* button = graphic->gameObject().GetComponent<Button>();
        if (button == nullptr || !button->isActiveAndEnabled() || !button->interactable()) {
            continue;
        }
        const UiRect area =
            drawable.clipped ? drawable.rect.Intersect(drawable.clip) : drawable.rect;
        // A button is left out when the centre of its visible part is covered by something else. A
        // child label over the centre does no harm, as the climb from it ends at the same button.
        if (area.empty() || PressTargetOf(RaycastCanvas(area.center())) != button) {
            continue;
        }
        // Results are appended to what the caller already has, with the area turned back into
        // screen pixels.
        out.push_back(ShownButton{button, UiRect{area.min * scale, area.max * scale}});
    }
}

// ---- pointers ----

Canvas::Pointer* Canvas::FindPointer(int32_t fingerId) {
    for (Pointer& pointer : pointers_) {
        // Also used with -1 to find a free slot.
        if (pointer.fingerId == fingerId) {
            return &pointer;
        }
    }
    return nullptr;
}

void Canvas::Begin(Pointer& pointer, int32_t fingerId, glm::vec2 point) {
    pointer = Pointer{};
    pointer.fingerId = fingerId;
    pointer.pressPoint = point;
    pointer.seen = true;
    Graphic* hit = RaycastCanvas(point);
    pointer.dragTarget = Ref<UiDragTarget>(DragTargetOf(hit));
    if (Button* button = PressTargetOf(hit)) {
        // Stored before listeners run, so that if one of them disables the canvas, OnDisabled can
        // still find the press and cancel it.
        pointer.pressed = Ref<Button>(button);
        button->PointerDown();
        layoutStale_ = true;
    }
}

void Canvas::Move(Pointer& pointer, glm::vec2 point) {
    UiDragTarget* target = pointer.dragTarget.Get();
    if (target == nullptr) {
        return;
    }
    if (!pointer.dragging) {
        // The distance is measured in screen pixels, so the threshold feels the same at any canvas
        // scale: 20 units at a factor of 0.5 count as 10.
        const float travelled = glm::length((point - pointer.pressPoint) * scaleFactor());
        if (travelled < kDragThreshold) {
            return;
        }
        pointer.dragging = true;
        // Dragging takes the finger away from the button it pressed, without a click.
        if (Button* button = pointer.pressed.Get()) {
            // Emptied before the release is sent, so End finds no button later and sends neither a
            // second release nor a click.
            pointer.pressed.Reset();
            LetGo(*button);
        }
        // The drag starts from where the finger went down, so the distance covered before the
        // threshold is not lost when Drag follows with the current point.
        target->BeginDrag(pointer.pressPoint);
        layoutStale_ = true;
    }
    target->Drag(point);
    layoutStale_ = true;
}

void Canvas::LetGo(Button& button) {
    // A button switched off while pressed hears nothing more; it only forgets the press.
    if (button.isActiveAndEnabled()) {
        button.PointerUp();
        layoutStale_ = true;
    } else {
        button.CancelPress();
    }
}

void Canvas::End(Pointer& pointer, glm::vec2 point, bool mayClick) {
    Button* button = pointer.pressed.Get();
    // Decided before the release is sent, because its listeners may move or hide the button.
    const bool over = mayClick && button != nullptr && button->isActiveAndEnabled() &&
                      PressTargetOf(RaycastCanvas(point)) == button;
    const bool dragging = pointer.dragging;
    UiDragTarget* target = pointer.dragTarget.Get();
    // The slot is freed before any listener runs, so a canvas disabled from inside one does not
    // cancel this press a second time.
    pointer = Pointer{};
    if (button != nullptr) {
        LetGo(*button);
        if (over) {
            button->Click();
        }
    }
    // A target that was switched off during the drag gets no EndDrag.
    if (dragging && target != nullptr && target->isActiveAndEnabled()) {
        target->EndDrag(point);
        layoutStale_ = true;
    }
}

void Canvas::ProcessInput(const InputState& input) {
    const float scale = scaleFactor();
    for (Pointer& pointer : pointers_) {
        pointer.seen = false;
    }
    const int32_t count = input.touchCount();
    for (int32_t i = 0; i < count; ++i) {
        const Touch& touch = input.GetTouch(i);
        const glm::vec2 point = touch.position / scale;
        Pointer* pointer = FindPointer(touch.fingerId);
        if (touch.phase == TouchPhase::Began) {
            if (pointer != nullptr) {
                // A finger that begins again while still tracked has missed its end. The old press
                // is closed without a click and the same slot is reused.
                End(*pointer, point, false);
            } else {
                pointer = FindPointer(-1);
            }
            // With every slot taken the touch is ignored, and its later phases find no pointer
            // either.
            if (pointer != nullptr) {
                Begin(*pointer, touch.fingerId, point);
            }
            continue;
        }
        if (pointer == nullptr) {
            continue;
        }
        pointer->seen = true;
        switch (touch.phase) {
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                Move(*pointer, point);
                break;
            case TouchPhase::Ended:
                // The last movement is handled before the end, so a quick flick that passes the
                // threshold in its final step becomes a drag and not a click.
                Move(*pointer, point);
                End(*pointer, point, true);
                break;
            case TouchPhase::Canceled:
            // Began never gets this far, having been handled above; the label only completes the
            // switch.
            case TouchPhase::Began:
                End(*pointer, point, false);
                break;
        }
    }
    // A finger the input no longer lists (its state was reset) lets go without a click.
    for (Pointer& pointer : pointers_) {
        if (pointer.fingerId >= 0 && !pointer.seen) {
            End(pointer, pointer.pressPoint, false);
        }
    }
}

void Canvas::TakeScreenSizeFromInput() {
    const InputState& input = Input::State();
    SetScreenSize(input.screenWidth(), input.screenHeight());
}

void Canvas::OnFrame() {
    // The size comes first because both the layout and the conversion of touch points depend on
    // the scale factor.
    TakeScreenSizeFromInput();
    Layout();
    ProcessInput(Input::State());
}

std::vector<Canvas*>& Canvas::EnabledCanvases() {
    // Shared by all canvases and built on first use, so it is ready however early a canvas is
    // enabled.
    static std::vector<Canvas*> canvases;
    return canvases;
}

void Canvas::OnEnabled() {
    EnabledCanvases().push_back(this);
}

void Canvas::OnDisabled() {
    auto& canvases = EnabledCanvases();
    canvases.erase(std::remove(canvases.begin(), canvases.end(), this), canvases.end());
    // The fingers are forgotten without events: the screen going away says it all, and its
    // listeners may be going away with it.
    for (Pointer& pointer : pointers_) {
        if (Button* button = pointer.pressed.Get()) {
            button->CancelPress();
        }
        pointer = Pointer{};
    }
}

// ---- drawing ----

void Canvas::BuildDrawList(UiDrawList& list) {
    // The draw list's size wins over the one taken from input, and the layout is redone because
    // touches and game code may have changed things since OnFrame.
    SetScreenSize(list.screenWidth, list.screenHeight);
    Layout();
    UiMeshWriter writer(list, scaleFactor(), static_cast<float>(screenHeight_));
    for (const Drawable& drawable : drawables_) {
        Graphic* graphic = drawable.graphic.Get();
        if (graphic == nullptr || !graphic->isActiveAndEnabled()) {
            continue;
        }
        // Set for every drawable, unclipped ones included, so that none inherits the clip of the
        // one before.
        writer.SetClip(drawable.clip, drawable.clipped);
        graphic->Populate(writer, drawable.placement);
    }
}

void Canvas::PrewarmGlyphs(std::string_view characters) {
    UiAssets& assets = UiAssets::Instance();
    GlyphAtlas* atlas = assets.glyphAtlas();
    if (atlas == nullptr) {
        return;
    }
    std::vector<Text*> labels;
    gameObject().GetComponentsInChildren<Text>(labels, true);
    const TextFonts fonts = assets.fonts();
    for (const Text* label : labels) {
        const RectTransform* rect = label->rectTransform();
        const float scale = rect != nullptr ? std::abs(rect->placement().scale.y) : 1.0f;
        // A font size of 24 with text and label scales of 1 and a canvas factor of 1.5 asks for 36
        // pixels. A mirrored label has a negative scale, hence the absolute value, and the size
        // never drops below 1.
        const int32_t pixelSize =
            std::max(1, static_cast<int32_t>(std::lround(label->fontSize() * Text::sizeScale() *
                                                         scale * scaleFactor())));
        // Bold text falls back to the regular font when no bold one is loaded.
        const bool bold = label->fontStyle() == FontStyle::Bold && fonts.bold != nullptr;
        const Font& font = bold ? *fonts.bold : *fonts.regular;
        size_t index = 0;
        while (index < characters.size()) {
            // DecodeUtf8 moves index past the character it reads, which is what ends this loop.
            atlas->Get(font, assets.FontIdOf(bold), TextLayout::DecodeUtf8(characters, index),
                       pixelSize);
        }
    }
}

void BuildUiDrawList(Scene& scene, int32_t width, int32_t height, UiDrawList& list) {
    list.Clear();
    list.screenWidth = width;
    list.screenHeight = height;
    const auto& textures = SpriteLibrary::Instance().textures();
    list.textures.assign(textures.begin(), textures.end());
    if (GlyphAtlas* atlas = UiAssets::Instance().glyphAtlas()) {
        atlas->BeginFrame();
    }
    // Static so that its memory is reused between frames; two calls must therefore not overlap.
    static std::vector<Canvas*> ordered;
    ordered.clear();
    for (Canvas* canvas : Canvas::EnabledCanvases()) {
        if (&canvas->scene() != &scene) {
            continue;
        }
        Transform* parent = canvas->transform().parent();
        // The search starts at the parent, since from its own object the canvas would find itself.
        if (parent != nullptr && parent->gameObject().GetComponentInParent<Canvas>() != nullptr) {
            continue;  // drawn as part of the canvas above it
        }
        // Insertion keeps canvases of equal order in the order they came to life, without the
        // scratch buffer a stable sort would allocate every frame.
        auto at = ordered.end();
        // Only a strictly higher order is passed. With 0 and 5 in the list, another 0 goes between
        // them. Lower orders are written first, so higher ones are painted over them.
        while (at != ordered.begin() && (*(at - 1))->sortOrder() > canvas->sortOrder()) {
            --at;
        }
        ordered.insert(at, canvas);
    }
    for (Canvas* canvas : ordered) {
        canvas->BuildDrawList(list);
    }
}

}  // namespace platform
