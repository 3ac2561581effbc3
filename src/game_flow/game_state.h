#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace game {

// The state of the current run. Road objects act only while isPlaying is set.
class GameState : public platform::Component {
public:
    // The last one created; never cleared.
    static inline platform::Ref<GameState> Instance;

    bool isPlaying = false;

    // True while a run is in progress in the scene's run state (false without one).
    static bool IsPlaying();

protected:
    void OnCreated() override;
};

}  // namespace game
