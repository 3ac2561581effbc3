#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "game_flow/menu_type.h"

namespace platform {
class Scene;
}

namespace app {

// A label whose text does not fit its box: wider than it on one line, or, when it wraps,
// taller than it.
struct LabelOverflow {
    std::string path;  // the label's object, from its root
    std::string text;
    float needed = 0.0f;     // canvas units the text takes
    float available = 0.0f;  // canvas units the box gives
};

// Every shown label of the scene whose text overflows its box.
std::vector<LabelOverflow> FindOverflowingLabels(platform::Scene& scene,
                                                 int32_t* checked = nullptr);

std::optional<game::MenuType> MenuTypeNamed(std::string_view name);

// Brings the game scene to the screen: menus are shown directly; the in-run controls, the
// pause and the summary come over a road in play (the summary with a crash named).
void OpenScreen(game::MenuType type);

// roadwise --screen NAME [--lang en|pl] [--touch-ui] [--screenshot FILE [--frames N]]: the
// game opened on one screen. It prints "screen", "language", "text_size", "labels" and
// "overflowing_labels" (and an "overflow:" line for each), and with --screenshot writes the
// picture after the screen has settled (N frames, default 40). An unknown NAME lists the
// valid ones and exits 2; an overflowing label exits 1.
int RunScreen(const CommandLine& options);

}  // namespace app
