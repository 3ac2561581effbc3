#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/component_registry.h"
#include "platform/content_loader.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_components.h"
#include "platform/ui/ui_assets.h"
#include "support/world.h"

namespace ui_test {

// A headless world with a canvas on a screen of a given size, the UI assets loaded, and
// helpers to place rectangles and widgets in it.
class UiWorld : public platform_test::World {
public:
    explicit UiWorld(int32_t width = 1920, int32_t height = 1080) {
        platform::RegisterPlatformComponents();
        platform::RegisterUiComponents();
        platform::UiAssets::Instance().Load(platform::ContentLoader());
        input.SetScreenSize(0, width, height);
        platform::GameObject& root = scene.CreateObject("Canvas");
        canvas = &root.AddComponent<platform::Canvas>();
        canvas->SetScreenSize(width, height);
    }

    // A rectangle under parent (the canvas when null).
    platform::RectTransform& Rect(const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                  glm::vec2 pivot, glm::vec2 position, glm::vec2 size,
                                  platform::RectTransform* parent = nullptr) {
        platform::Transform* under =
            parent != nullptr ? &parent->transform() : &canvas->transform();
        platform::GameObject& object = scene.CreateObject(name, under);
        auto& rect = object.AddComponent<platform::RectTransform>();
        rect.SetAnchors(anchorMin, anchorMax);
        rect.SetPivot(pivot);
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        return rect;
    }

    // A centred rectangle with an image that catches touches.
    platform::Image& Panel(const std::string& name, glm::vec2 position, glm::vec2 size,
                           platform::RectTransform* parent = nullptr) {
        platform::RectTransform& rect =
            Rect(name, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), position, size, parent);
        return rect.gameObject().AddComponent<platform::Image>();
    }

    // Screen pixels (y up) of a point given in canvas units.
    glm::vec2 Pixels(glm::vec2 canvasPoint) const { return canvasPoint * canvas->scaleFactor(); }
    glm::vec2 CenterOf(const platform::RectTransform& rect) const {
        return rect.screenRect().center();
    }

    platform::Canvas* canvas = nullptr;
};

}  // namespace ui_test
