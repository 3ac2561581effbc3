#pragma once

#include <glm/vec3.hpp>

namespace platform {
class GameObject;
}

namespace game {

// The mark on the place of the fault that ended a run, while the scene is looked at after it:
// a red halo on the road round the place and a yellow arrow above it. Built once in the
// current scene, on its first use, and moved and shown from then on.
class FaultMarker {
public:
    static void Show(const glm::vec3& place);
    static void Hide();
    // The marker's object in the current scene, or none before its first use.
    static platform::GameObject* Shown();
};

}  // namespace game
