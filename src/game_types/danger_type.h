/*
 * Numbers the outcomes of a run and gives each number its name, so that a value cast to an index
 * finds its text.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

// The faults that end a run.
enum class DangerType : int32_t {
    CollisionWithCar = 0,
    OvertakingOnDoubleContinous = 1,
    HittingRailBlockade = 2,
    // The rails' danger while a crossing is open; a closing changes it to
    // CrossingLineDuringDanger.
    Rails = 3,
    // Not the zero value: a zeroed DangerType reads as CollisionWithCar, so fields must be set to
    // NoDanger explicitly.
    NoDanger = 4,
    CrossingRedLight = 5,
    NotStoppingBeforeRails = 6,
    CrossingLineDuringDanger = 7,
    // The highest value, 8, matches nine names below; a new value needs its name at the same
    // index.
    StoppingBetweenLines = 8,
};

// The names templates use for the values, in value order.
inline constexpr std::array<std::string_view, 9> kDangerTypeNames = {"CollisionWithCar",
                                                                     "OvertakingOnDoubleContinous",
                                                                     "HittingRailBlockade",
                                                                     "Rails",
                                                                     "NoDanger",
                                                                     "CrossingRedLight",
                                                                     "NotStoppingBeforeRails",
                                                                     "CrossingLineDuringDanger",
                                                                     "StoppingBetweenLines"};

}  // namespace game
