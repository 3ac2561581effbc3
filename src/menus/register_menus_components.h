#pragma once

namespace game {

void RegisterMenusComponents();

}  // namespace game
