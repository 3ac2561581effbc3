#include "menus/menu_keys.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game_flow/menu.h"
#include "game_flow/menu_manager.h"
#include "menus/controls_menu.h"
#include "options/player_options.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"

namespace game {

namespace {

using platform::KeyCode;

constexpr size_t kExpectedButtons = 64;
// Buttons whose centres are this close in height read as one row.
constexpr float kRowTolerance = 24.0f;
const glm::vec4 kRingColor{1.0f, 0.784f, 0.239f, 1.0f};

glm::vec2 CenterOf(const platform::Button& button) {
    const auto* rect = button.gameObject().GetComponent<platform::RectTransform>();
    return rect != nullptr ? rect->canvasRect().center() : glm::vec2(0.0f);
}

bool Usable(const platform::Button* button) {
    return button != nullptr && button->isActiveAndEnabled() && button->interactable();
}

}  // namespace

void MenuKeys::ReadFields(platform::FieldReader& fields) {
    fields.Read("holdToPress", holdToPress);
    fields.Read("holdToPause", holdToPause);
    fields.Read("ringMargin", ringMargin);
}

void MenuKeys::OnCreated() {
    Instance = this;
    buttons_.reserve(kExpectedButtons);
}

void MenuKeys::OnFrame() {
    Step(platform::Input::State());
}

void MenuKeys::Step(const platform::InputState& input) {
    MenuManager* menus = MenuManager::Instance.Get();
    if (menus == nullptr || menus->menuQueue.empty()) {
        return;
    }
    for (int32_t i = 0; i < input.touchCount(); ++i) {
        if (input.GetTouch(i).phase == platform::TouchPhase::Began) {
            keyboard_ = false;
            Focus(nullptr);
        }
    }
    const MenuType top = menus->LastInQueue();
    if (top != screen_ || !Usable(focus_.Get())) {
        screen_ = top;
        Focus(nullptr);
        if (keyboard_ && top != MenuType::InGameUI) {
            Next(1);
        }
    }
    if (ControlsMenu::WaitingForAKey()) {
        return;
    }
    const PlayerOptions& options = PlayerOptions::Current();
    const KeyCode oneKey = options.singleSwitch ? options.Key(DriveAction::Switch) : KeyCode::None;
    if (oneKey != KeyCode::None) {
        FollowTheSwitch(input, top);
    }
    if (top == MenuType::InGameUI) {
        return;
    }
    const bool shift = input.GetKey(KeyCode::LeftShift) || input.GetKey(KeyCode::RightShift);
    struct Arrow {
        KeyCode key;
        glm::vec2 direction;
    };
    static constexpr Arrow kArrows[] = {{KeyCode::UpArrow, {0.0f, 1.0f}},
                                        {KeyCode::DownArrow, {0.0f, -1.0f}},
                                        {KeyCode::LeftArrow, {-1.0f, 0.0f}},
                                        {KeyCode::RightArrow, {1.0f, 0.0f}}};
    for (const Arrow& arrow : kArrows) {
        if (input.GetKeyDown(arrow.key)) {
            Move(arrow.direction);
        }
    }
    if (input.GetKeyDown(KeyCode::Tab)) {
        Next(shift ? -1 : 1);
    }
    // The pause key on the pause screen resumes; it must not press the focused button too.
    const KeyCode pauseKey = top == MenuType::PauseMenu ? options.Key(DriveAction::Pause)
                                                        : KeyCode::None;
    for (const KeyCode press : {KeyCode::Return, KeyCode::Space}) {
        if (press != oneKey && press != pauseKey && input.GetKeyDown(press)) {
            PressFocused();
        }
    }
}

void MenuKeys::FollowTheSwitch(const platform::InputState& input, MenuType top) {
    const KeyCode key = PlayerOptions::Current().Key(DriveAction::Switch);
    if (input.GetKeyDown(key)) {
        switchHeld_ = 0.0f;
        switchUsed_ = false;
        switchScreen_ = top;
        return;
    }
    if (switchHeld_ < 0.0f) {
        return;
    }
    if (!input.GetKey(key)) {
        // A tap on a screen scans to the next button; in the run the car took it as a lane.
        if (!switchUsed_ && switchScreen_ != MenuType::InGameUI && top != MenuType::InGameUI) {
            keyboard_ = true;
            Next(1);
        }
        switchHeld_ = -1.0f;
        return;
    }
    switchHeld_ += platform::Time::unscaledDeltaTime();
    if (switchUsed_) {
        return;
    }
    if (top == MenuType::InGameUI && switchHeld_ >= holdToPause) {
        switchUsed_ = true;
        if (MenuManager* menus = MenuManager::Instance.Get()) {
            menus->TogglePause();
        }
    } else if (top != MenuType::InGameUI && switchHeld_ >= holdToPress) {
        switchUsed_ = true;
        PressFocused();
    }
}

void MenuKeys::CollectButtons() {
    buttons_.clear();
    const MenuManager* menus = MenuManager::Instance.Get();
    const Menu* menu = menus != nullptr ? menus->GetMenu(screen_) : nullptr;
    if (menu == nullptr) {
        return;
    }
    menu->gameObject().GetComponentsInChildren(buttons_);
    // The shared back arrow stands outside the screens; a screen without it hides its image.
    if (const platform::Image* back = menus->BackButton.Get(); back && back->isActiveAndEnabled()) {
        if (auto* button = back->gameObject().GetComponent<platform::Button>()) {
            buttons_.push_back(button);
        }
    }
    buttons_.erase(std::remove_if(buttons_.begin(), buttons_.end(),
                                  [](const platform::Button* b) { return !Usable(b); }),
                   buttons_.end());
    // Reading order: rows from the top, each from the left.
    std::stable_sort(buttons_.begin(), buttons_.end(), [](const auto* a, const auto* b) {
        const glm::vec2 pa = CenterOf(*a), pb = CenterOf(*b);
        if (std::abs(pa.y - pb.y) > kRowTolerance) {
            return pa.y > pb.y;
        }
        return pa.x < pb.x;
    });
}

void MenuKeys::Next(int32_t step) {
    keyboard_ = true;
    CollectButtons();
    if (buttons_.empty()) {
        Focus(nullptr);
        return;
    }
    const auto count = static_cast<int32_t>(buttons_.size());
    const auto at = std::find(buttons_.begin(), buttons_.end(), focus_.Get());
    int32_t index = 0;
    if (at != buttons_.end()) {
        index = (static_cast<int32_t>(at - buttons_.begin()) + step + count) % count;
    } else if (step < 0) {
        index = count - 1;
    }
    Focus(buttons_[static_cast<size_t>(index)]);
}

void MenuKeys::Move(glm::vec2 direction) {
    if (!Usable(focus_.Get())) {
        Next(1);
        return;
    }
    CollectButtons();
    const glm::vec2 from = CenterOf(*focus_.Get());
    platform::Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (platform::Button* button : buttons_) {
        const glm::vec2 offset = CenterOf(*button) - from;
        const float along = offset.x * direction.x + offset.y * direction.y;
        if (button == focus_.Get() || along <= 1.0f) {
            continue;
        }
        // Straight ahead wins over a nearer button off to the side.
        const float aside = std::abs(offset.x * direction.y - offset.y * direction.x);
        const float score = along + 2.0f * aside;
        if (score < bestScore) {
            bestScore = score;
            best = button;
        }
    }
    if (best != nullptr) {
        Focus(best);
    }
}

void MenuKeys::PressFocused() {
    platform::Button* button = focus_.Get();
    if (!Usable(button)) {
        Next(1);
        return;
    }
    // As a tap: pressed, let go over the button, clicked.
    button->PointerDown();
    button->PointerUp();
    button->Click();
}

void MenuKeys::Focus(platform::Button* button) {
    focus_ = platform::Ref<platform::Button>(button);
    platform::GameObject* ring = ring_.Get();
    if (button == nullptr) {
        if (ring != nullptr) {
            ring->SetActive(false);
        }
        return;
    }
    if (ring == nullptr) {
        ring = &scene().CreateObject("FocusRing", &button->transform());
        auto& rect = ring->AddComponent<platform::RectTransform>();
        rect.SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
        auto& image = ring->AddComponent<platform::Image>();
        image.SetSprite(platform::SpriteLibrary::Instance().Find("icons/focus_ring"));
        image.SetType(platform::Image::Type::Sliced);
        image.SetColor(kRingColor);
        image.SetRaycastTarget(false);
        ring_ = platform::Ref<platform::GameObject>(ring);
    } else {
        ring->transform().SetParent(&button->transform(), false);
    }
    if (auto* rect = ring->GetComponent<platform::RectTransform>()) {
        rect->SetAnchoredPosition(glm::vec2(0.0f));
        rect->SetSizeDelta(ringMargin);
    }
    ring->SetActive(true);
}

}  // namespace game
