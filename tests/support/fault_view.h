#pragma once

#include <cstdint>

#include "game_flow/menu_manager.h"

namespace support {

// Runs the frames of the look at a fault, which ends in its summary; step runs one frame.
template <class Step>
void LookAtTheFault(Step step) {
    for (int32_t i = 0; i < 300; ++i) {
        const game::MenuManager* menus = game::MenuManager::Instance.Get();
        if (menus == nullptr || !menus->inFaultView()) {
            return;
        }
        step();
    }
}

}  // namespace support
