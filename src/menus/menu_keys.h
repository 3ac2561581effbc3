#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "game_flow/menu_type.h"
#include "platform/component.h"
#include "platform/input.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/button.h"

namespace game {

// The screens without a mouse: the arrows and Tab move a visible focus between the buttons of
// the screen on top (Shift+Tab back), Return or Space presses the focused one. The first key
// focuses the first button; a touch or click hides the focus again. In the run itself the keys
// drive, and nothing is focused.
//
// In single-switch play the one key does it all: a tap moves the focus to the next button in
// turn, a hold presses it, and a hold in the run pauses it (the tap there steps a lane).
class MenuKeys : public platform::Component {
public:
    // The last one created; never cleared.
    static inline platform::Ref<MenuKeys> Instance;

    float holdToPress = 0.7f;  // seconds of real time the one key is held to press
    float holdToPause = 1.0f;  // seconds of real time it is held in a run to pause it
    glm::vec2 ringMargin{28.0f, 28.0f};  // canvas units the focus ring stands out of its button

    platform::Button* focused() const { return focus_.Get(); }

    // One frame's step; the engine calls it through OnFrame, tests may call it directly.
    void Step(const platform::InputState& input);

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    void CollectButtons();
    void Focus(platform::Button* button);
    void Move(glm::vec2 direction);
    void Next(int32_t step);
    void PressFocused();
    void FollowTheSwitch(const platform::InputState& input, MenuType top);

    std::vector<platform::Button*> buttons_;  // the screen's, in reading order
    platform::Ref<platform::Button> focus_;
    platform::Ref<platform::GameObject> ring_;
    MenuType screen_ = MenuType::END;
    bool keyboard_ = false;  // the screens are being worked with the keys
    float switchHeld_ = -1.0f;  // seconds the one key has been held; below 0 while it is up
    bool switchUsed_ = false;   // this hold has pressed or paused already
    MenuType switchScreen_ = MenuType::END;  // the screen on top when the one key went down
};

}  // namespace game
