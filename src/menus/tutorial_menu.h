#pragma once

#include <cstdint>

#include "game_flow/menu.h"
#include "platform/ref.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

// How to play: what stars and cars are, how the score grows, and the controls; two slides the
// player flips between.
class TutorialMenu : public Menu {
public:
    platform::Ref<platform::Text> achievementsText;
    platform::Ref<platform::Text> carText;
    platform::Ref<platform::Text> scoreInfoText;
    int32_t tutorialSlide = 0;  // 0 or 1
    // The two slides' objects; the one of tutorialSlide is shown.
    platform::Ref<platform::GameObject> Slide0;
    platform::Ref<platform::GameObject> Slide1;

    void Init() override { initialized = true; }
    void Show() override;
    void ShowNextSlide();

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void AddActions(platform::ScreenActions& actions) override;

private:
    void ShowSlide();
};

}  // namespace game
