#pragma once

namespace game {

void RegisterHazardsComponents();

}  // namespace game
