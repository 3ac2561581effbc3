#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace game {

// One car's tile in the car menu: a dark picture, a lock and the stars it needs while the
// car is locked; its picture with the body tinted in the chosen colour once unlocked.
class CarSelection : public platform::Component {
public:
    platform::Ref<platform::Image> carImage;
    platform::Ref<platform::Image> carMask;   // the body, tinted; shown only when unlocked
    platform::Ref<platform::Image> selected;  // enabled on the selected car's tile only
    platform::Ref<platform::Image> locked;
    platform::Ref<platform::Text> starsToUnlockText;
    int32_t carNumber = 0;  // 0 to 6

    void Init(int32_t carNumber, bool unlocked);
    void UpdateUnlock(bool unlocked);
    void SelectCarInMenu();
    void SelectCar(bool select);
    void RefreshColor();

    void ReadFields(platform::FieldReader& fields) override;

protected:
    // The tile's own button picks its car.
    void OnCreated() override;
};

}  // namespace game
