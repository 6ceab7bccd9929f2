// Stop, pause, resume, gain fades, pitch, length, track position and the
// queries scripts ask of sounds and voices.
#include <algorithm>
#include <cmath>

#include "runner/core/console.h"
#include "runner/core/thread.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"
#include "runner/core/runstate.h"
#include "runner/sound/audio.h"
#include "runner/sound/audio_group.h"
#include "runner/sound/audio_ogg.h"
#include "runner/sound/mixer/al.h"

namespace {

// These functions steer and query sounds by id. An id from kAudioVoiceBase up addresses one voice;
// a lower id addresses an asset, and usually every voice playing it as well. Gain, pitch and start
// offset are kept on the asset or voice record, and immediate changes are also pushed to the
// sources of live voices. Ogg sounds are paused, resumed and sought through g_OggAudio, others
// directly on their mixer source. Most calls first test whether the engine is off and then do
// nothing or return a neutral value.
bool Off() { return g_AudioNoAudio || !g_AudioNewAudio; }
bool IsVoiceId(int32_t id) { return id >= kAudioVoiceBase; }
bool IsQueueId(int32_t id) { return id >= kAudioQueueBase && id < kAudioStreamBase; }
// A voice holds an index into g_AudioSources, not a mixer name, and the index must be valid here.
// Voices that may lack a source are tested for source >= 0 by the caller.
ALuint SourceOf(const AudioVoice* v) { return g_AudioSources[size_t(v->source)]; }

ALint SourceState(const AudioVoice* v)
{
    // Starts as AL_INITIAL, so a query that writes nothing reads as neither playing nor paused.
    ALint state = AL_INITIAL;
    alGetSourcei(SourceOf(v), AL_SOURCE_STATE, &state);
    return state;
}

// Leaves inactive voices, and voices whose asset is gone, alone. The asset decides the route: an
// Ogg channel has its own pause, another voice pauses its source and only when it is playing.
void PauseVoice(AudioVoice* v)
{
    const SoundAsset* a = Audio_GetSound(v->sound);
    if (!v->active || !a) return;
    if (a->IsOgg()) {
        g_OggAudio.PauseChannel(v->source);
    } else if (SourceState(v) == AL_PLAYING) {
        alSourcePause(SourceOf(v));
        const ALenum e = alGetError();
        if (e != AL_NO_ERROR) g_MainConsole->Output("Error pausing sound %d error code %d\n", v->sound, e);
    }
}

void ResumeVoice(AudioVoice* v)
{
    const SoundAsset* a = Audio_GetSound(v->sound);
    if (!v->active || !a) return;
    if (a->IsOgg()) {
        // The Ogg player is addressed by the voice's source index, as in PauseVoice.
        g_OggAudio.ResumeChannel(v->source);
    } else if (SourceState(v) == AL_PAUSED) {
        // Set before the play call, so that the source starts with this voice's own mask.
        alSetPlayListenerMask(v->listenerMask);
        alSourcePlay(SourceOf(v));
        const ALenum e = alGetError();
        if (e != AL_NO_ERROR) g_MainConsole->Output("Error resuming sound %d error code %d\n", v->sound, e);
    }
}

// Calls fn for one voice when given a voice id, else for each voice of that sound. It walks
// g_AudioVoices directly, so fn must not add or remove records.
template <typename Fn>
void ForVoices(int32_t id, Fn fn)
{
    if (IsVoiceId(id)) {
        if (AudioVoice* v = Audio_FindVoice(id)) fn(v);
        return;
    }
    for (AudioVoice* v : g_AudioVoices)
        if (v->sound == id) fn(v);
}

// A fade of the gain towards target, or an immediate change (then true).
bool SetGain(float* gain, float* step, int32_t* steps, float target, int32_t milliseconds)
{
    // Any nonzero time starts a fade: only the step and the tick count are stored, and false tells
    // the caller to leave the sources alone. From gain 1 to 0 over 30 ticks the step is -1/30.
    if (milliseconds != 0) {
        const int32_t ticks = Audio_FadeTicks(milliseconds);
        *step = (target - *gain) / float(ticks);
        *steps = ticks;
        return false;
    }
    // Nothing to push when the gain is already there. With a fade still running the code goes on,
    // so that the fade is cancelled.
    if (*gain == target && *steps == 0) return false;
    *gain = target;
    *steps = 0;
    return true;
}

}  // namespace

// Converts milliseconds to ticks using the current frame rate, with 30 when neither layered rooms
// nor a room supply one. At 60 a tick counts as 1000 / 60 = 16 ms, so a 1000 ms fade lasts 62
// ticks.
int32_t Audio_FadeTicks(int32_t milliseconds)
{
    int32_t rate = 30;
    if (Run_LayeredRooms)
        rate = int32_t(TimingSource_GetRate(&g_GlobalTiming));
    else if (Run_CurrentRoom)
        rate = Room_GetSpeed();
    // A rate of 0 (a stopped room, a timing rate below 1) counts as 1.
    if (rate < 1) rate = 1;
    // Rates above 1000 would give 0 ms per tick, and the division below would fail.
    const int32_t perFrame = std::max(1, 1000 / rate);
    // At least one tick, so SetGain never divides by zero, even for a time shorter than a frame or
    // a negative one.
    return std::max(1, milliseconds / perFrame);
}

// Asks for a stop that is not immediate. For a sound id, voices already marked stopped are left
// out.
void Audio_StopSound(int32_t id)
{
    if (Off()) return;
    if (IsVoiceId(id)) {
        Audio_StopVoice(Audio_FindVoice(id), false);
        return;
    }
    for (AudioVoice* v : g_AudioVoices)
        if (v->sound == id && !v->stopped) Audio_StopVoice(v, false);
}

void Audio_PauseSound(int32_t id)
{
    if (!Off()) ForVoices(id, PauseVoice);
}

void Audio_ResumeSound(int32_t id)
{
    if (!Off()) ForVoices(id, ResumeVoice);
}

void Audio_PauseAll()
{
    if (Off()) return;
    for (AudioVoice* v : g_AudioVoices)
        if (v->active) PauseVoice(v);
}

void Audio_ResumeAll()
{
    if (Off()) return;
    for (AudioVoice* v : g_AudioVoices)
        if (v->active) ResumeVoice(v);
}

// For a sound id one playing voice is enough, and voices with a stop under way do not count. For a
// voice id that stop is not looked at here.
bool Audio_IsPlaying(int32_t id)
{
    if (Off()) return false;
    if (IsVoiceId(id)) {
        const AudioVoice* v = Audio_FindVoice(id);
        return v && AudioVoice_IsPlaying(v);
    }
    for (const AudioVoice* v : g_AudioVoices)
        if (v->sound == id && v->stopCounter == 0 && AudioVoice_IsPlaying(v)) return true;
    return false;
}

bool Audio_IsPaused(int32_t id)
{
    if (Off()) return false;
    if (IsVoiceId(id)) {
        const AudioVoice* v = Audio_FindVoice(id);
        return v && AudioVoice_IsPaused(v);
    }
    for (const AudioVoice* v : g_AudioVoices)
        if (v->sound == id && AudioVoice_IsPaused(v)) return true;
    return false;
}

// Sets a sound's or a voice's own gain, at once or as a fade. The source plays the product of the
// gains, so an immediate change recomputes it with Audio_VoiceSourceGain instead of sending the
// new value itself.
void Audio_SoundGain(int32_t id, float gain, int32_t milliseconds)
{
    if (Off()) return;
    // Negative gains become 0, and so does NaN, because fmax returns its other argument.
    gain = std::fmax(0.0f, gain);
    if (!IsVoiceId(id)) {
        SoundAsset* a = Audio_GetSound(id);
        if (!a || !SetGain(&a->gain, &a->gainStep, &a->gainSteps, gain, milliseconds)) return;
        for (AudioVoice* v : g_AudioVoices)
            if (v->sound == id && v->active && v->stopCounter == 0 && v->source >= 0)
                alSourcef(SourceOf(v), AL_GAIN, Audio_VoiceSourceGain(v));
        return;
    }
    AudioVoice* v = Audio_FindVoice(id);
    if (!v || !SetGain(&v->gain, &v->gainStep, &v->gainSteps, gain, milliseconds)) return;
    if (v->active && v->stopCounter == 0 && v->source >= 0) alSourcef(SourceOf(v), AL_GAIN, Audio_VoiceSourceGain(v));
}

float Audio_GetGain(int32_t id)
{
    if (Off()) return 0.0f;
    if (IsVoiceId(id)) {
        const AudioVoice* v = Audio_FindVoice(id);
        return v ? v->gain : 0.0f;
    }
    const SoundAsset* a = Audio_GetSound(id);
    return a ? a->gain : 0.0f;
}

void Audio_SoundPitch(int32_t id, float pitch)
{
    if (Off()) return;
    // Keeps the pitch above zero, as OpenAL demands: 0 becomes 0.0039, and 1000 becomes 256.
    pitch = std::fmin(256.0f, std::fmax(0.0039f, pitch));
    if (IsVoiceId(id)) {
        if (AudioVoice* v = Audio_FindVoice(id)) {
            v->pitch = pitch;
            if (v->source >= 0) alSourcef(SourceOf(v), AL_PITCH, pitch);
        }
        return;
    }
    if (SoundAsset* a = Audio_GetSound(id)) a->pitch = pitch;
    for (AudioVoice* v : g_AudioVoices)
        if (v->sound == id && v->active && v->stopCounter == 0) alSourcef(SourceOf(v), AL_PITCH, pitch);
}

float Audio_GetPitch(int32_t id)
{
    if (Off()) return 1.0f;
    if (IsVoiceId(id)) {
        const AudioVoice* v = Audio_FindVoice(id);
        return v ? v->pitch : 1.0f;
    }
    const SoundAsset* a = Audio_GetSound(id);
    return a ? a->pitch : 1.0f;
}

// Length in seconds, or -1 when it cannot be told. A negative lengthSeconds means not yet known;
// the first query works it out and stores it on the asset, so later calls just return it.
float Audio_SoundLength(int32_t id)
{
    if (Off()) return -1.0f;
    if (IsVoiceId(id)) {
        const AudioVoice* v = Audio_FindVoice(id);
        if (!v) return -1.0f;
        // A voice is as long as the sound it plays.
        id = v->sound;
    }
    SoundAsset* a = Audio_GetSound(id);
    if (!a) return -1.0f;
    // The loader thread may be writing this sound's fields.
    if (const AudioGroup* g = AudioGroups_Get(a->group); g && a->group != 0 && g->state == kGroupLoading)
        return -1.0f;
    if (a->lengthSeconds < 0) {
        if (a->IsOgg()) {
            g_OggAudio.GetSoundInfo(a);
        } else if (a->alBuffer > 0) {
            ALint size = 0, bits = 0, channels = 0, frequency = 0;
            const ALuint b = ALuint(a->alBuffer);
            alGetBufferi(b, AL_SIZE, &size);
            alGetBufferi(b, AL_BITS, &bits);
            alGetBufferi(b, AL_CHANNELS, &channels);
            alGetBufferi(b, AL_FREQUENCY, &frequency);
            if (alGetError() != AL_NO_ERROR) return -1.0f;
            // A buffer without data has no length.
            if (channels < 1 || bits < 8 || frequency < 1) return -1.0f;
            // 176400 bytes with 2 channels of 16 bits are 176400 / 2 / 2 = 44100 frames, one
            // second at 44100 Hz. The tests above keep each divisor from being zero.
            const int32_t frames = size / channels / (bits / 8);
            a->lengthSeconds = float(frames) / float(frequency);
        }
    }
    return a->lengthSeconds;
}

// Moves a voice to the position, or for a sound id stores the offset that Audio_GetTrackPos
// reports for the sound. Negative positions become 0.
void Audio_SetTrackPos(int32_t id, float seconds)
{
    if (Off()) return;
    seconds = std::fmax(0.0f, seconds);
    if (IsVoiceId(id)) {
        AudioVoice* v = Audio_FindVoice(id);
        if (!v) return;
        if (v->isOgg) {
            g_OggAudio.SeekChannel(v->source, seconds);
        } else if (AudioVoice_IsPlaying(v)) {
            alSourcef(SourceOf(v), AL_SEC_OFFSET, seconds);
            Audio_CheckError("Set track position failed");
        }
        return;
    }
    if (IsQueueId(id)) {
        g_MainConsole->Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
        return;
    }
    SoundAsset* a = id >= 0 ? Audio_GetSound(id) : nullptr;
    // A position at or past the end is ignored. An unknown length is -1, so it rejects every
    // position.
    if (a && seconds < Audio_SoundLength(id)) a->startOffset = seconds;
}

// A sound id gives its stored start offset, and a voice or queue id gives where its voice is now.
// Plain voices ask the source; an Ogg voice adds up the buffers it has been through, since its
// source holds only part of the file.
float Audio_GetTrackPos(int32_t id)
{
    if (Off()) return 0.0f;
    const AudioVoice* v = nullptr;
    if (IsQueueId(id)) {
        v = Audio_FindQueueVoice(id);
    } else if (IsVoiceId(id)) {
        v = Audio_FindVoice(id);
    } else {
        const SoundAsset* a = id >= 0 ? Audio_GetSound(id) : nullptr;
        return a ? a->startOffset : 0.0f;
    }
    SoundAsset* a = v ? Audio_GetSound(v->sound) : nullptr;
    if (!a) return 0.0f;
    if (!a->IsOgg()) {
        ALfloat offset = 0;
        alGetSourcef(SourceOf(v), AL_SEC_OFFSET, &offset);
        return offset;
    }
    if (v->stopped) return 0.0f;
    // The sample rate may not be read yet. If it is still below 1 after this, the function returns
    // 0 before dividing by it.
    if (a->sampleRate < 1) g_OggAudio.GetSoundInfo(a);
    ALint sampleOffset = 0, processed = 0;
    alGetSourcei(SourceOf(v), AL_SAMPLE_OFFSET, &sampleOffset);
    Audio_CheckError("Audio_GetTrackPos");
    const SOggChannel* c = g_OggAudio.FindChannel(v->source, v->syncGroup);
    if (!c || a->sampleRate < 1) return 0.0f;
    alGetSourcei(SourceOf(v), AL_BUFFERS_PROCESSED, &processed);
    const int32_t finished = c->buffersConsumed + processed;
    // Decoded samples take 2 bytes each, so a stereo frame is 4 bytes.
    const int32_t framesPerBuffer = kOggPcmBytes / (a->channels * 2);
    // With 4410 frames per buffer, 3 finished buffers and an offset of 2205 at 44100 Hz, this is
    // 15435 / 44100 = 0.35 s, plus the point last sought to.
    float position = float(framesPerBuffer * finished + sampleOffset) / float(a->sampleRate) + c->seekSeconds;
    // For a 10 second sound, 23 becomes 3 on a looping voice and 10 on another.
    if (position > a->lengthSeconds) position = v->loop ? std::fmod(position, a->lengthSeconds) : a->lengthSeconds;
    return position;
}

// 1 for a streamed sound, 0 for one that is not, -1 when the id names no sound.
int32_t Audio_GetType(int32_t id)
{
    if (g_AudioNoAudio) return -1;
    const SoundAsset* a = Audio_GetSound(id);
    return a ? (a->streamed ? 1 : 0) : -1;
}

std::string Audio_GetName(int32_t id)
{
    if (!g_AudioNewAudio) return "<undefined>";
    if (IsVoiceId(id)) {
        const AudioVoice* v = Audio_FindVoice(id);
        if (!v) return "<undefined>";
        id = v->sound;
    }
    // The bound comes from g_AudioSounds but the name from g_AudioSoundNames, so the two lists
    // must stay the same length and order.
    if (id < 0 || size_t(id) >= g_AudioSounds.size()) return "<undefined>";
    const std::string* name = g_AudioSoundNames[size_t(id)];
    return name ? *name : std::string();
}

uint32_t Audio_GetListenerMask(int32_t id)
{
    if (Off() || !IsVoiceId(id)) return 1;
    const AudioVoice* v = Audio_FindVoice(id);
    return v ? v->listenerMask : 1;
}

// Changes one voice and its source at once; ids of sounds are ignored.
void Audio_SetListenerMask(int32_t id, uint32_t mask)
{
    if (Off() || !IsVoiceId(id)) return;
    if (AudioVoice* v = Audio_FindVoice(id)) {
        v->listenerMask = mask;
        alSourceListenerMask(SourceOf(v), mask);
    }
}
