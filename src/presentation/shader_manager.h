#pragma once

#include "platform/component.h"

namespace game {

// Hands the scene's ambient sky and equator colours to the shaders every frame.
class ShaderManager : public platform::Component {
protected:
    void OnFrame() override;
};

}  // namespace game
