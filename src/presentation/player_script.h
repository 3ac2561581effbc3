#pragma once

#include "platform/ref.h"
#include "presentation/in_game_object_script.h"

namespace game {

// A self-driving marker that carries the camera forward at AppSettings::gameSpeed.
class PlayerScript : public InGameObjectScript {
public:
    static inline platform::Ref<PlayerScript> playerInstance;

    // Makes the main camera a child of this object, 3 up and 2 behind.
    void SetCamera();

protected:
    void OnCreated() override;
    void OnFrame() override;
};

}  // namespace game
