#pragma once

#include <glm/vec2.hpp>

#include "platform/component.h"

namespace platform {

// A widget that follows a finger once it has moved far enough from where it pressed (scroll
// views, scroll bars). Points are in canvas units.
class UiDragTarget : public Component {
public:
    virtual void BeginDrag(glm::vec2 canvasPoint) = 0;
    virtual void Drag(glm::vec2 canvasPoint) = 0;
    virtual void EndDrag(glm::vec2 canvasPoint) = 0;
};

}  // namespace platform
