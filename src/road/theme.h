/*
 * Lists the landscapes and turns each into its name by array lookup.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

// The landscape of a segment template.
enum class Theme : int32_t {
    Forest = 0,
    City = 1,
    Valley = 2,
    Village = 3,
};

inline constexpr int32_t kThemeCount = 4;
// Indexed by the enum value, so Valley (2) reads the third entry; reorder both together.
inline constexpr std::array<std::string_view, kThemeCount> kThemeNames = {"Forest", "City",
                                                                          "Valley", "Village"};

constexpr std::string_view ThemeName(Theme theme) {
    return kThemeNames[static_cast<size_t>(theme)];
}

}  // namespace game
