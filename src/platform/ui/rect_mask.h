#pragma once

#include "platform/component.h"

namespace platform {

// Clips everything below its object to the object's rectangle (a scroll view's viewport).
// Touches outside the rectangle do not reach the clipped widgets either.
class RectMask final : public Component {};

}  // namespace platform
