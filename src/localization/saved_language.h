#pragma once

#include <string_view>

namespace game {

// The store's entry for the language the player chose.
inline constexpr std::string_view kSavedLanguageKey = "language";

// Speaks the stored language, or until the player chooses, the system's where the game has it.
// Reads only the store, so the splash can speak it before the progress record exists.
void LoadSavedLanguage();

}  // namespace game
