#pragma once

namespace game {

// Registers the drivers that steer the player's car in place of a player.
void RegisterAutopilotComponents();

}  // namespace game
