#pragma once

#include "platform/component.h"
#include "platform/ui/screen_builder.h"

namespace game {

// The base of every screen, the in-run controls included. The menu controller shows one
// screen at a time through Show and Hide.
class Menu : public platform::Component {
public:
    bool initialized = false;

    // Every frame while the screen's object is active.
    virtual void OnUpdate() {}
    // Once, when the screen is created; derived screens may call it earlier themselves.
    virtual void Init() { initialized = true; }
    virtual void Show();
    virtual void Hide();

protected:
    // The actions this screen's buttons may name besides the menu controller's own ("Play",
    // "Back", "Resume", "ShowPauseMenu", "ShowSettingsMenu", ...).
    virtual void AddActions(platform::ScreenActions& /*actions*/) {}

    // Binds the screen's buttons, then runs Init unless the screen already did.
    void OnCreated() override;
    void OnFrame() override { OnUpdate(); }
};

}  // namespace game
