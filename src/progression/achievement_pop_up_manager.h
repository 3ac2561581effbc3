// STAND-IN: owned by progress; replaced at merge
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace game {

class AchievementPopUpManager : public platform::Component {
public:
    static inline platform::Ref<AchievementPopUpManager> Instance;

protected:
    void OnStart() override { Instance = this; }
};

}  // namespace game
