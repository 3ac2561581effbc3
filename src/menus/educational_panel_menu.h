#pragma once

#include <cstdint>
#include <vector>

#include "game_flow/menu.h"
#include "platform/ref.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

// One of seven boards of road-safety advice, drawn at random each time the screen shows; the
// arrows step through all of them in turn, so a teacher can pick the one to talk about.
class EducationalPanelMenu : public Menu {
public:
    static constexpr int32_t kBoardCount = 7;

    std::vector<platform::Ref<platform::GameObject>> Panel;  // the boards, at least 7
    std::vector<platform::Ref<platform::Text>> Text;         // each board's text, same order
    // Each board's heading, same order: the first line of its string. Without one the text
    // label shows the whole string.
    std::vector<platform::Ref<platform::Text>> Heading;
    int32_t currentPanel = 0;  // the board shown last

    void Show() override;
    // Shows board `index`, wrapped into 0..kBoardCount-1.
    void ShowBoard(int32_t index);
    void ShowNextBoard() { ShowBoard(currentPanel + 1); }
    void ShowPreviousBoard() { ShowBoard(currentPanel - 1); }

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void AddActions(platform::ScreenActions& actions) override;
};

}  // namespace game
