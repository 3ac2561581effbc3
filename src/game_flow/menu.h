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
    // Called by the menu controller, after it has hidden the screen on top and set the
    // furniture (overlay, background) for this one: switches the screen's object on, which
    // runs its components' enabling hooks. A screen that overrides it calls this first, then
    // fills itself from the current state; it may read the account, the run and the road but
    // must not show or hide another screen (the controller is in the middle of doing so).
    virtual void Show();
    // Called by the menu controller for the screen on top before it shows another, and for
    // every screen when all are hidden; switches the screen's object off, which stops its
    // routines. Must leave the screen ready to be shown again, and must not show a screen.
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
