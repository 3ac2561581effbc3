#pragma once

namespace game {

// Registers the audio components under their names for templates.
void RegisterAudioComponents();

}  // namespace game
