#pragma once

#include "presentation/in_game_object_script.h"

namespace game {

// A free-running obstacle that can take a random colour.
class ObstacleScript : public InGameObjectScript {
public:
    // Draws red, green and blue between 0.1 and 0.9, in that order, and paints the object's
    // material with them at full opacity.
    void SetRandomColor();
};

}  // namespace game
