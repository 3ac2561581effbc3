#pragma once

namespace game {

void RegisterGameFlowComponents();

}  // namespace game
