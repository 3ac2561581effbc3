// STAND-IN: owned by sound; replaced at merge
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace game {

class AudioManager : public platform::Component {
public:
    static inline platform::Ref<AudioManager> Instance;

    bool soundEnabled = true;
    bool musicEnabled = true;

    void PlayUIAchievement() {}

protected:
    void OnCreated() override { Instance = this; }
};

}  // namespace game
