#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

// The road type of a segment template; it selects the type modifier that weights successors.
// `end` is the number of types, never a type a template may carry.
enum class SegmentType : int32_t {
    none = 0,
    straight = 1,
    gay = 2,
    right = 3,
    left = 4,
    rails = 5,
    end = 6,
};

inline constexpr size_t kSegmentTypeCount = static_cast<size_t>(SegmentType::end);
inline constexpr std::array<std::string_view, kSegmentTypeCount + 1> kSegmentTypeNames = {
    "none", "straight", "gay", "right", "left", "rails", "end"};

constexpr std::string_view SegmentTypeName(SegmentType type) {
    return kSegmentTypeNames[static_cast<size_t>(type)];
}

}  // namespace game
