/*
 * Ties the two audio component types to the names under which the component registry knows them.
 */
#include "platform/audio/register_audio_components.h"

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/component_registry.h"

namespace platform {

void RegisterAudioComponents() {
    ComponentRegistry::Instance().Register<AudioSource>("AudioSource");
    ComponentRegistry::Instance().Register<AudioListener>("AudioListener");
}

}  // namespace platform
