// STAND-IN: owned by sound; replaced at merge
#pragma once

#include <string>

#include "platform/component.h"

namespace platform {

// Tracks whether a source is playing or paused in two flags that are never both true. Pause acts
// only on a playing source and UnPause only on a paused one, so UnPause cannot start a source that
// was stopped.
class AudioClip {};

class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr;
    bool loop = false;
    bool playOnAwake = false;
    std::string outputAudioMixerGroup;

    // False while paused as well; isPaused tells a paused source from a stopped one.
    bool isPlaying() const { return playing_; }
    void Play() {
        playing_ = true;
        paused_ = false;
    }
    void Stop() {
        playing_ = false;
        paused_ = false;
    }
    void Pause() {
        if (playing_) {
            playing_ = false;
            paused_ = true;
        }
    }
    void UnPause() {
        if (paused_) {
            playing_ = true;
            paused_ = false;
        }
    }
    bool isPaused() const { return paused_; }

private:
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace platform
