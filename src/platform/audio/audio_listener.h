#pragma once

#include "platform/component.h"

namespace platform {

// The ears of the mix: positional sources are heard from where this object is and the way it
// faces. One at a time; the most recently enabled one hears.
class AudioListener : public Component {
protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace platform
