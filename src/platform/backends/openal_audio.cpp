/*
 * Plays sounds through OpenAL, either on the machine's sound device or on a loopback device whose
 * mix Render hands out as samples. A voice records what is wanted of it (clip, gain, loop, pause,
 * position) whether or not a device is open, and drives one OpenAL source while there is one.
 * Short sounds borrow sources from a fixed pool and take their placement from the voice that plays
 * them. Update has to be called regularly: it frees finished pool sources, notices a lost device
 * and opens it again, after which Open rebuilds the sources from the recorded voices.
 */
#include "platform/backends/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/audio/audio_clip.h"
#include "platform/log.h"

namespace platform {

// Everything that belongs to one opening of the device. Close empties it and Open fills it again;
// a null context is what the other methods take as having no device.
struct OpenAlAudio::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::unordered_map<uint64_t, ALuint> buffers;  // by clip id
    bool canTellDisconnect = false;
};

OpenAlAudio::OpenAlAudio(bool loopback, int32_t sampleRate)
    : device_(std::make_unique<Device>()), loopback_(loopback), sampleRate_(sampleRate) {}

// Hands back an object even when opening fails: voices can still be created and started, they just
// have no source. The sample rate passed below plays no part here, as Open asks for a rate only on
// a loopback device.
std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenDevice() {
    // The library's own error lines would repeat what the one line below says.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    std::unique_ptr<OpenAlAudio> audio(new OpenAlAudio(false, 44100));
    if (!audio->Open()) {
        Log::Info("sound: no sound device could be opened; the game runs silent");
    } else {
        audio->everOpened_ = true;
    }
    return audio;
}

// Unlike OpenDevice this returns null on failure, since a loopback object without its device would
// have nothing to render.
std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenLoopback(int32_t sampleRate) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        return nullptr;
    }
    std::unique_ptr<OpenAlAudio> audio(new OpenAlAudio(true, sampleRate));
    if (!audio->Open()) {
        return nullptr;
    }
    return audio;
}

OpenAlAudio::~OpenAlAudio() {
    Close();
}

bool OpenAlAudio::hasDevice() const {
    return device_->context != nullptr;
}

// The early returns happen before a device is held, so they have nothing to release. Once the
// context is current, all state that lives in it must be set again, because a new context knows
// nothing of the listener, sources or buffers of the one before.
bool OpenAlAudio::Open() {
    Device& d = *device_;
    if (loopback_) {
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        d.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (openLoopback == nullptr || d.renderSamples == nullptr) {
            return false;
        }
        d.device = openLoopback(nullptr);
        if (d.device == nullptr) {
            return false;
        }
        // Pairs of name and value, ended by a zero. Mono 16-bit makes one frame exactly one
        // int16_t, which Render relies on for the size of its output.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_MONO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_SHORT_SOFT,
                                     ALC_FREQUENCY,
                                     sampleRate_,
                                     0};
        d.context = alcCreateContext(d.device, attributes);
    } else {
        d.device = alcOpenDevice(nullptr);
        if (d.device == nullptr) {
            return false;
        }
        d.context = alcCreateContext(d.device, nullptr);
    }
    // The device is already open here, so Close is needed to release it, with or without a
    // context.
    if (d.context == nullptr || alcMakeContextCurrent(d.context) != ALC_TRUE) {
        Close();
        return false;
    }
    // Without this extension the connection state cannot be queried, and Update then skips its
    // check for a lost device.
    d.canTellDisconnect = alcIsExtensionPresent(d.device, "ALC_EXT_disconnect") == ALC_TRUE;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    PlaceListener();
    // The pool starts empty-handed: one-shots cut off by a device loss are not played again,
    // unlike the voices restored below.
    oneShots_.assign(kOneShotSources, OneShot{});
    for (OneShot& shot : oneShots_) {
        alGenSources(1, &shot.source);
        alSourcei(shot.source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    RestoreVoices();
    return true;
}

// May be called with nothing open. The order matters: sources go before buffers, since OpenAL
// refuses to delete a buffer still attached to a source, and the context is released and destroyed
// before its device is closed. Voices lose only their source; the rest of their state stays for
// RestoreVoices.
void OpenAlAudio::Close() {
    Device& d = *device_;
    if (d.context != nullptr) {
        alcMakeContextCurrent(d.context);
        for (Voice& voice : voices_) {
            if (voice.source != 0) {
                alDeleteSources(1, &voice.source);
                voice.source = 0;
            }
        }
        for (OneShot& shot : oneShots_) {
            alDeleteSources(1, &shot.source);
        }
        for (auto& [id, buffer] : d.buffers) {
            alDeleteBuffers(1, &buffer);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(d.context);
    }
    oneShots_.clear();
    d.buffers.clear();
    d.context = nullptr;
    if (d.device != nullptr) {
        alcCloseDevice(d.device);
        d.device = nullptr;
    }
    for (Voice& voice : voices_) {
        voice.source = 0;
    }
}

// After (re)opening: every voice gets a source again, and what was playing starts over.
void OpenAlAudio::RestoreVoices() {
    for (Voice& voice : voices_) {
        if (!voice.used) {
            continue;
        }
        alGenSources(1, &voice.source);
        Place(voice.source, voice);
        alSourcef(voice.source, AL_GAIN, voice.gain);
        alSourcei(voice.source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
        // Close emptied the buffer cache, so the clip's samples are read again here. A clip must
        // therefore stay alive while a voice is playing it, not just during Start.
        if (voice.playing && voice.clip != nullptr) {
            alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(BufferFor(*voice.clip)));
            alSourcePlay(voice.source);
            // Pausing only takes hold of a playing source, hence play first, then pause. The voice
            // then waits at the start of its clip until Resume.
            if (voice.paused) {
                alSourcePause(voice.source);
            }
        }
    }
}

// Converts and uploads a clip on first use, then finds it by id until Close. Samples changed later
// under the same id would not be heard while the buffer is cached.
uint32_t OpenAlAudio::BufferFor(const AudioClip& clip) {
    Device& d = *device_;
    if (const auto found = d.buffers.find(clip.id()); found != d.buffers.end()) {
        return found->second;
    }
    std::vector<int16_t> pcm(clip.samples().size());
    std::transform(clip.samples().begin(), clip.samples().end(), pcm.begin(), [](float s) {
        // Clamping first keeps loud samples from overflowing 16 bits: 0.5 becomes 16384, and 1.7
        // is cut to 1 and becomes 32767.
        return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // OpenAL copies the samples, so the temporary vector may go. The format is mono because OpenAL
    // positions only mono buffers in space.
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip.sampleRate());
    d.buffers.emplace(clip.id(), buffer);
    return buffer;
}

// The game's world has +z forward and +x right, OpenAL's looks down -z: z changes sign.
namespace {
void ToAl(const glm::vec3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}
}  // namespace

// The source is passed apart from the voice so that pool sources can take on a voice's placement.
// Both branches set AL_SOURCE_RELATIVE, as a pool source may last have served a voice of the other
// kind.
void OpenAlAudio::Place(uint32_t source, const Voice& voice) {
    if (!voice.spatial) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        // Relative to the listener, the origin is the listener's own position, so the sound stays
        // centred wherever the listener goes.
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        return;
    }
    ALfloat position[3];
    ToAl(voice.position, position);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(source, AL_POSITION, position);
    // With the clamped inverse model, reference 2, maximum 50 and rolloff 1, a source 10 away
    // plays at 2 / (2 + 1 * (10 - 2)) = 0.2 of its gain. Beyond 50 it gets no quieter than 2 / (2
    // + 48) = 0.04.
    alSourcef(source, AL_REFERENCE_DISTANCE, voice.settings.referenceDistance);
    alSourcef(source, AL_MAX_DISTANCE, voice.settings.maxDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, voice.settings.rolloff);
}

void OpenAlAudio::PlaceListener() const {
    if (!hasDevice()) {
        return;
    }
    ALfloat position[3];
    ToAl(listenerPosition_, position);
    // OpenAL takes both directions in one array, forward in the first three values and up in the
    // last three.
    ALfloat orientation[6];
    ToAl(listenerForward_, orientation);
    ToAl(listenerUp_, orientation + 3);
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
}

// One-shots already sounding keep the distance settings they started with; new ones get these.
void OpenAlAudio::SetSpatial(VoiceId id, const SpatialSettings& settings) {
    Voice* voice = Find(id);
    if (voice == nullptr) {
        return;
    }
    voice->spatial = true;
    voice->settings = settings;
    if (voice->source != 0) {
        Place(voice->source, *voice);
    }
}

// Ignored until SetSpatial has been called, and the position is then not remembered either.
// One-shots still playing for this voice move along with it.
void OpenAlAudio::SetPosition(VoiceId id, const glm::vec3& position) {
    Voice* voice = Find(id);
    if (voice == nullptr || !voice->spatial) {
        return;
    }
    voice->position = position;
    ALfloat at[3];
    ToAl(position, at);
    if (voice->source != 0) {
        alSourcefv(voice->source, AL_POSITION, at);
    }
    for (const OneShot& shot : oneShots_) {
        if (shot.busy && shot.owner == id) {
            alSourcefv(shot.source, AL_POSITION, at);
        }
    }
}

void OpenAlAudio::SetListener(const glm::vec3& position, const glm::vec3& forward,
                              const glm::vec3& up) {
    listenerPosition_ = position;
    listenerForward_ = forward;
    listenerUp_ = up;
    PlaceListener();
}

// An id is the slot's index plus one, so 0 can mean no voice and id 3 is voices_[2]. Destroyed
// slots give null, which makes calls with a dead id do nothing until CreateVoice hands that id out
// again.
OpenAlAudio::Voice* OpenAlAudio::Find(VoiceId voice) {
    if (voice == 0 || voice > voices_.size() || !voices_[voice - 1].used) {
        return nullptr;
    }
    return &voices_[voice - 1];
}

VoiceId OpenAlAudio::CreateVoice() {
    VoiceId id = 0;
    if (!freeVoices_.empty()) {
        id = freeVoices_.back();
        freeVoices_.pop_back();
    } else {
        voices_.emplace_back();
        id = static_cast<VoiceId>(voices_.size());
    }
    Voice& voice = voices_[id - 1];
    voice = Voice{};
    voice.used = true;
    // Without a device the source stays 0, and RestoreVoices supplies one when a device opens.
    if (hasDevice()) {
        alGenSources(1, &voice.source);
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    return id;
}

void OpenAlAudio::DestroyVoice(VoiceId id) {
    Voice* voice = Find(id);
    if (voice == nullptr) {
        return;
    }
    // Also ends the voice's one-shots. Left running, they would still carry this id as owner and
    // follow the next voice that receives it.
    Stop(id);
    if (voice->source != 0) {
        alDeleteSources(1, &voice->source);
    }
    *voice = Voice{};
    freeVoices_.push_back(id);
}

void OpenAlAudio::Start(VoiceId id, const AudioClip& clip, bool loop, float gain) {
    Voice* voice = Find(id);
    if (voice == nullptr) {
        return;
    }
    voice->clip = &clip;
    voice->loop = loop;
    voice->gain = gain;
    voice->playing = true;
    voice->paused = false;
    if (voice->source != 0) {
        // OpenAL rejects a change of buffer on a source that is playing or paused, so it must be
        // stopped first.
        alSourceStop(voice->source);
        alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
        alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(voice->source, AL_GAIN, gain);
        alSourcePlay(voice->source);
    }
}

void OpenAlAudio::Stop(VoiceId id) {
    Voice* voice = Find(id);
    if (voice == nullptr) {
        return;
    }
    voice->playing = false;
    voice->paused = false;
    if (voice->source != 0) {
        alSourceStop(voice->source);
    }
    for (OneShot& shot : oneShots_) {
        if (shot.busy && shot.owner == id) {
            alSourceStop(shot.source);
            shot.busy = false;
        }
    }
}

// Holds only the voice's own clip; its one-shots play on.
void OpenAlAudio::Pause(VoiceId id) {
    Voice* voice = Find(id);
    if (voice == nullptr || voice->paused) {
        return;
    }
    voice->paused = true;
    if (voice->source != 0 && voice->playing) {
        alSourcePause(voice->source);
    }
}

void OpenAlAudio::Resume(VoiceId id) {
    Voice* voice = Find(id);
    // Stop and Start clear the pause, so a Resume after either of them has no effect.
    if (voice == nullptr || !voice->paused) {
        return;
    }
    voice->paused = false;
    if (voice->source != 0 && voice->playing) {
        alSourcePlay(voice->source);
    }
}

void OpenAlAudio::SetGain(VoiceId id, float gain) {
    Voice* voice = Find(id);
    if (voice == nullptr) {
        return;
    }
    voice->gain = gain;
    if (voice->source != 0) {
        alSourcef(voice->source, AL_GAIN, gain);
    }
}

void OpenAlAudio::SetLoop(VoiceId id, bool loop) {
    Voice* voice = Find(id);
    if (voice == nullptr) {
        return;
    }
    voice->loop = loop;
    if (voice->source != 0) {
        alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

// Without a device the sound is dropped, not kept for later. The gain is the one-shot's own, and
// SetGain on the voice does not touch it.
void OpenAlAudio::PlayOneShot(VoiceId id, const AudioClip& clip, float gain) {
    Voice* voice = Find(id);
    if (voice == nullptr || !hasDevice()) {
        return;
    }
    // A one-shot is over in a moment; when every pool source is busy the newest sound wins
    // over the one that has played longest.
    OneShot* chosen = nullptr;
    for (OneShot& shot : oneShots_) {
        if (!shot.busy) {
            chosen = &shot;
            break;
        }
    }
    if (chosen == nullptr) {
        // Starting below zero lets a source at offset 0 be chosen too, so a pool that is not empty
        // always yields one. With offsets 0.2, 1.5 and 0.9 the second is taken.
        float longest = -1.0f;
        for (OneShot& shot : oneShots_) {
            ALfloat offset = 0.0f;
            alGetSourcef(shot.source, AL_SEC_OFFSET, &offset);
            if (offset > longest) {
                longest = offset;
                chosen = &shot;
            }
        }
    }
    alSourceStop(chosen->source);
    Place(chosen->source, *voice);
    alSourcei(chosen->source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
    alSourcef(chosen->source, AL_GAIN, gain);
    alSourcePlay(chosen->source);
    chosen->busy = true;
    // Lets SetPosition and Stop find the sounds that belong to a voice.
    chosen->owner = id;
}

void OpenAlAudio::Update(float unscaledStep) {
    Device& d = *device_;
    if (hasDevice()) {
        if (d.canTellDisconnect && !loopback_) {
            ALCint connected = ALC_TRUE;
            alcGetIntegerv(d.device, ALC_CONNECTED, 1, &connected);
            if (connected != ALC_TRUE) {
                Log::Info("sound: the sound device was lost; looking for it again");
                Close();
                // The first attempt to reopen comes a full kRetrySeconds after the loss.
                retryTimer_ = 0.0f;
                return;
            }
        }
        for (OneShot& shot : oneShots_) {
            if (!shot.busy) {
                continue;
            }
            ALint state = AL_STOPPED;
            alGetSourcei(shot.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED) {
                shot.busy = false;
            }
        }
        return;
    }
    // A machine that never had a device is not asked again and again; a device that went
    // away is looked for until it comes back.
    if (!loopback_ && !everOpened_) {
        return;
    }
    retryTimer_ += unscaledStep;
    // A loopback device is reopened at the next Update without waiting.
    if (loopback_ || retryTimer_ >= kRetrySeconds) {
        retryTimer_ = 0.0f;
        if (Open() && !loopback_) {
            Log::Info("sound: a sound device is open again");
        }
    }
}

// Leaves the same state as a real loss, with the voices kept, so that Update goes through its
// reopening path.
void OpenAlAudio::SimulateDeviceLoss() {
    Close();
}

// The output needs room for one sample per frame: 480 frames fill 960 bytes. Without an open
// loopback device the whole block is silence, so the caller never reads stale samples.
void OpenAlAudio::Render(int16_t* out, int32_t frames) {
    Device& d = *device_;
    if (!loopback_ || d.context == nullptr) {
        std::memset(out, 0, static_cast<size_t>(frames) * sizeof(int16_t));
        return;
    }
    alcMakeContextCurrent(d.context);
    d.renderSamples(d.device, out, frames);
}

}  // namespace platform
