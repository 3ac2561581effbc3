#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

// The panel with the controls: keyboard hints on the desktop build, touch hints on the
// phone build, chosen and written each time the panel becomes enabled.
class TutorialMiniMenu : public platform::Component {
public:
    platform::Ref<platform::GameObject> WindowsAnchor;  // the keyboard version
    platform::Ref<platform::GameObject> MobileAnchor;   // the touch version
    platform::Ref<platform::Text> swipeLeftText;
    platform::Ref<platform::Text> swipeRightText;
    platform::Ref<platform::Text> holdToSlowDownText;
    platform::Ref<platform::Text> holdToSpeedUpText;
    std::vector<platform::Ref<platform::Text>> pressLeftText;
    std::vector<platform::Ref<platform::Text>> pressRightText;
    std::vector<platform::Ref<platform::Text>> pressDownText;
    std::vector<platform::Ref<platform::Text>> pressUpText;
    bool WindowsUIOnWindows = true;  // allow the keyboard version on the desktop build

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnEnabled() override;
};

}  // namespace game
