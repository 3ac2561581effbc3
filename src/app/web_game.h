#pragma once

#include <memory>
#include <string>

#include "app/command_line.h"

namespace app {

// The game in a web page: the desktop game's splash, game scene and frame, run one frame per
// call from the browser's animation-frame callback instead of a loop of its own. While the
// page is hidden nothing advances, and a run in progress is paused as the pause key would.
class WebGame {
public:
    // Null with a one-line reason when the page cannot draw (no WebGL 2).
    static std::unique_ptr<WebGame> Start(const CommandLine& options, std::string& error);
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // One animation frame at the browser's clock (milliseconds).
    void Frame(double nowMs);
    int32_t framesDrawn() const;
    // What a page script (the browser test, a host page) may ask the game, as one JSON object:
    // "frames", "screen" (the screen on show), "playing", "distance" (metres) and "stars".
    std::string Status() const;

private:
    struct Parts;
    explicit WebGame(std::unique_ptr<Parts> parts);

    std::unique_ptr<Parts> parts_;
    bool wasVisible_ = true;
};

}  // namespace app
