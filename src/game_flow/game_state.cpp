#include "game_flow/game_state.h"

namespace game {

bool GameState::IsPlaying() {
    const GameState* state = Instance.Get();
    return state != nullptr && state->isPlaying;
}

void GameState::EndGame(DangerType /*dangerType*/) {
    isPlaying = false;
}

void GameState::OnCreated() {
    Instance = this;
}

}  // namespace game
