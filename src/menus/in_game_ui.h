#pragma once

#include "game_flow/menu.h"
#include "platform/ref.h"

namespace platform {
class GameObject;
}

namespace game {

// The in-run controls: the brake pedal on the left, the boost pedal on the right and the
// pause button. The pedals set the input holder's hold flags while pressed.
class InGameUI : public Menu {
public:
    platform::Ref<platform::GameObject> LeftPedal;
    platform::Ref<platform::GameObject> RightPedal;
    // Hide both pedals in the desktop build, where the keyboard drives.
    bool disableUIOnWindows = true;

    void LeftPress();
    void RightPress();
    void LeftRelease();
    void RightRelease();
    void PauseMenu();

    void Init() override;
    // Also lets go of both pedals, so a pause never leaves the car braking or boosting.
    void Hide() override;

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void AddActions(platform::ScreenActions& actions) override;
};

}  // namespace game
