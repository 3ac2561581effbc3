/*
 * Tells two train kinds apart, numbered to suit a random draw.
 */
#pragma once

#include <cstdint>

namespace game {

enum class TrainType : int32_t {
    passenger = 0,
    cargo = 1,
};

}  // namespace game
