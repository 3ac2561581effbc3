// Emscripten's OpenAL has no extension header. The sound backend asks for the loopback device
// only where the library reports it (never in a browser), so the names it mentions are enough.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_MONO_SOFT 0x1500
#define ALC_SHORT_SOFT 0x1402
#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313
#endif

typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar* deviceName);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice* device, ALCvoid* buffer, ALCsizei samples);
