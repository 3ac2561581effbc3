#pragma once

namespace platform {

// Registers AudioSource under its name for templates.
void RegisterAudioComponents();

}  // namespace platform
