// STAND-IN: owned by sound; replaced at merge
#pragma once

#include "platform/component.h"

namespace game {

// Records the latest request for each car sound in public flags and plays nothing; each call
// overwrites the one before. brakingAllowDisabling starts false, but an EnableBraking call that
// omits the argument sets it to true.
class CarAudioController : public platform::Component {
public:
    void EnableEngine(bool enabled) { engineEnabled = enabled; }
    void EnableBraking(bool enabled, bool allowDisabling = true) {
        brakingEnabled = enabled;
        brakingAllowDisabling = allowDisabling;
    }
    void EnableTurningSignal(bool enabled) { turningSignalEnabled = enabled; }
    void EnableAcceleration(bool enabled) { accelerationEnabled = enabled; }

    bool engineEnabled = false;
    bool brakingEnabled = false;
    bool brakingAllowDisabling = false;
    bool turningSignalEnabled = false;
    bool accelerationEnabled = false;
};

}  // namespace game
