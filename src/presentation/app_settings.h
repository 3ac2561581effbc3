#pragma once

#include <cstdint>

namespace game {

struct AppSettings {
    // Forward speed of the PlayerScript marker, in world units per second.
    static inline int32_t gameSpeed = 4;
};

}  // namespace game
