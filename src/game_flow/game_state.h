#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"
#include "traffic/danger_type.h"

namespace game {

// The state of the current run. Road objects act only while isPlaying is set.
class GameState : public platform::Component {
public:
    // The last one created; never cleared.
    static inline platform::Ref<GameState> Instance;

    bool isPlaying = false;
    // Runs started since the scene loaded; traffic cars carry it in their names.
    int32_t gameId = 0;

    float distance = 0.0f;
    float score = 0.0f;
    float time = 0.0f;

    // Ends the run with the fault. (Until the run's own arrives: stops the road objects.)
    void EndGame(DangerType dangerType);
    void AddDistance(float value) { distance += value; }
    void AddTime(float value) { time += value; }
    void AddScore(float value) { score += value; }
    void ApplyNewScore() {}

    // True while a run is in progress in the scene's run state (false without one).
    static bool IsPlaying();

protected:
    void OnCreated() override;
};

}  // namespace game
