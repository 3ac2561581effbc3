#pragma once

#include <vector>

#include "game_flow/menu.h"
#include "platform/ref.h"

namespace platform {
class Text;
}

namespace game {

class Progress;

// Shown over a paused run: the three tracks as progress bars, resume, settings, restart and
// a way out of the run.
class PauseMenu : public Menu {
public:
    std::vector<platform::Ref<Progress>> progresses;  // distance, score, time
    platform::Ref<platform::Text> MessageText;

    void Show() override;
    void Resume();
    void ShowSettingsMenu();
    void Restart();
    void ShowMainMenu();

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void AddActions(platform::ScreenActions& actions) override;
};

}  // namespace game
