// STAND-IN: owned by run; replaced at merge
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace game {

// Holds the touch and swipe flags, reached through one static Instance; creating another manager
// makes Instance refer to the newer one.
class InputManager : public platform::Component {
public:
    static inline platform::Ref<InputManager> Instance;

    bool LeftTouch = false;
    bool RightTouch = false;
    bool LeftDoubleTouch = false;
    bool RightDoubleTouch = false;
    bool LeftSwipe = false;
    bool RightSwipe = false;

protected:
    void OnCreated() override { Instance = this; }
};

}  // namespace game
