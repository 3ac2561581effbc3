// STAND-IN: owned by sound; replaced at merge
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"

namespace game {

class AudioManager : public platform::Component {
public:
    static inline platform::Ref<AudioManager> Instance;

    bool soundEnabled = true;
    bool musicEnabled = true;

    void PlayUIAchievement() {}
    void PlayUICountdown() {
        ++countdownsPlayed;
        countdownPlaying = true;
    }
    // The real manager stops its UICountdown source.
    void StopUICountdown() { countdownPlaying = false; }
    void PlayUIGameOver() { ++gameOversPlayed; }

    int32_t countdownsPlayed = 0;
    int32_t gameOversPlayed = 0;
    bool countdownPlaying = false;

protected:
    void OnCreated() override { Instance = this; }
};

}  // namespace game
