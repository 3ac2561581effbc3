#pragma once

#include <cstdint>
#include <optional>

#include "game_flow/menu.h"
#include "platform/ref.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

class CarController;

// The in-run controls: the brake pedal on the left, the boost pedal on the right and the
// pause button. The pedals set the input holder's hold flags while pressed.
class InGameUI : public Menu {
public:
    platform::Ref<platform::GameObject> LeftPedal;
    platform::Ref<platform::GameObject> RightPedal;
    // Hide both pedals in the desktop build, where the keyboard drives.
    bool disableUIOnWindows = true;
    // The car's speed and the limit in force, in km/h; the limit's sign shows only inside a
    // zone that still asks the car to slow down.
    platform::Ref<platform::Text> speedText;
    platform::Ref<platform::GameObject> limitSign;
    platform::Ref<platform::Text> limitText;
    int32_t shownSpeed = -1;  // km/h on the label; -1 before the first write
    int32_t shownLimit = -1;  // km/h on the sign; 0 while the sign is hidden

    // A speed in world units (metres) per second, in whole km/h.
    static int32_t SpeedInKmh(float unitsPerSecond);
    // A zone's limit as its road sign would read it: in km/h, to the nearest 5.
    static int32_t LimitInKmh(float unitsPerSecond);
    // The lowest limit of the zones that still slow the car down; none outside them.
    static std::optional<float> LimitInForce(const CarController& car);
    // Brings the speed label and the limit sign up to date; rewrites a label only when its
    // number changes.
    void ShowSpeed(const CarController& car);

    void LeftPress();
    void RightPress();
    void LeftRelease();
    void RightRelease();
    void PauseMenu();

    void Init() override;
    void OnUpdate() override;
    // Also lets go of both pedals, so a pause never leaves the car braking or boosting.
    void Hide() override;

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void AddActions(platform::ScreenActions& actions) override;
};

}  // namespace game
