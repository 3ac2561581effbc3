/*
 * Restores the static settings to the same values as their initialisers in the class.
 */
#include "platform/application.h"

namespace platform {

void Application::Reset() {
    quitRequested_ = false;
    targetFrameRate_ = PlatformDefaultFrameRate;
    sleepTimeout_ = SystemSetting;
    buildKind_ = BuildKind::Desktop;
    refreshRate_ = 60;
}

}  // namespace platform
