#pragma once

namespace game {

void RegisterLocalizationComponents();

}  // namespace game
