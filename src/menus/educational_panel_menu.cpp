#include "menus/educational_panel_menu.h"

#include <string_view>

#include "localization/localization_manager.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// Gives null for an index outside the list, so callers need one null check for both a short list
// and an empty reference.
template <class T>
T* At(const std::vector<platform::Ref<T>>& list, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(list.size())
               ? list[static_cast<size_t>(index)].Get()
               : nullptr;
}

}  // namespace

void EducationalPanelMenu::ReadFields(platform::FieldReader& fields) {
    fields.Read("Panel", Panel);
    fields.Read("Text", Text);
    fields.Read("Heading", Heading);
    if (fields.Has("Panel") && Panel.size() < kBoardCount) {
        fields.Fail("Panel", "expected at least 7 boards");
    }
    if (fields.Has("Text") && Text.size() < kBoardCount) {
        fields.Fail("Text", "expected at least 7 texts, one per board");
    }
    if (fields.Has("Heading") && Heading.size() < kBoardCount) {
        fields.Fail("Heading", "expected at least 7 headings, one per board");
    }
}

void EducationalPanelMenu::AddActions(platform::ScreenActions& actions) {
    actions["ShowNextBoard"] = [this] { ShowNextBoard(); };
    actions["ShowPreviousBoard"] = [this] { ShowPreviousBoard(); };
}

void EducationalPanelMenu::Show() {
    Menu::Show();
    ShowBoard(platform::Random::Range(0, kBoardCount));
}

void EducationalPanelMenu::ShowBoard(int32_t index) {
    if (platform::GameObject* last = At(Panel, currentPanel)) {
        last->SetActive(false);
    }
    currentPanel = ((index % kBoardCount) + kBoardCount) % kBoardCount;
    if (platform::GameObject* board = At(Panel, currentPanel)) {
        board->SetActive(true);
    }
    const auto id = static_cast<int32_t>(LocalizedString::EDUCATIONAL_BOARD_1) + currentPanel;
    const std::string_view board = Localized(static_cast<LocalizedString>(id));
    platform::Text* heading = At(Heading, currentPanel);
    const size_t lineEnd = board.find('\n');
    if (heading != nullptr && lineEnd != std::string_view::npos) {
        heading->SetText(board.substr(0, lineEnd));
    }
    if (platform::Text* text = At(Text, currentPanel)) {
        const bool split = heading != nullptr && lineEnd != std::string_view::npos;
        text->SetText(split ? board.substr(lineEnd + 1) : board);
    }
}

}  // namespace game
