/*
 * Fills the shared component registry with the audio types, each keyed by a string literal, so
 * renaming a class does not change the name it is registered under.
 */
#include "audio/register_audio_components.h"

#include "audio/audio_controller.h"
#include "audio/audio_manager.h"
#include "audio/car_audio_controller.h"
#include "audio/caption_strip.h"
#include "platform/component_registry.h"

namespace game {

void RegisterAudioComponents() {
    platform::ComponentRegistry& registry = platform::ComponentRegistry::Instance();
    registry.Register<AudioController>("AudioController");
    registry.Register<AudioManager>("AudioManager");
    registry.Register<CarAudioController>("CarAudioController");
    registry.Register<CaptionStrip>("CaptionStrip");
}

}  // namespace game
