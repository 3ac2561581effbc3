/*
 * Takes the output's one listener slot when enabled and, when disabled, clears it only if still
 * holding it.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_output.h"

namespace platform {

void AudioListener::OnEnabled() {
    AudioOutput::SetListener(this);
}

void AudioListener::OnDisabled() {
    if (AudioOutput::listener() == this) {
        AudioOutput::SetListener(nullptr);
    }
}

}  // namespace platform
