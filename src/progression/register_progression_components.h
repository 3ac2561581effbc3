#pragma once

namespace game {

void RegisterProgressionComponents();

}  // namespace game
