// Emitters, the listener, the falloff model and listener masks.
#include "runner/sound/audio_emitter.h"

#include "runner/core/console.h"
#include "runner/ds/ds_builders.h"
#include "runner/sound/audio.h"
#include "runner/sound/mixer/al.h"

// Emitters give a place, speed, falloff, gain and pitch to the voices attached to them, and one
// listener hears the result. Script calls find an emitter by its index and change its record.
// Falloff and pitch also go straight to the sources of its voices, while position and velocity
// wait for AudioEmitters_Tick. Voice and emitter point at each other, so attaching, removing, the
// tick and shutdown have to keep both links in step. The listener works alike: its setters store
// values and AudioListener_Apply sends them, except for the master gain, which is sent at once.
std::vector<AudioEmitter*> g_AudioEmitters;
// Null before AudioEmitters_Init and after AudioEmitters_Shutdown, which is why the listener calls
// test it.
AudioListener* g_AudioListener = nullptr;

namespace {

// Copied into an emitter when it is created; a later change does not reach existing emitters.
uint32_t g_DefaultListenerMask = 1;
// The model number as the script gave it, even one outside 0 to 6, so it must be checked before it
// indexes the table.
int32_t g_FalloffModel = 0;

// Indexed by the script's model number, so the order matters: 0 is AL_NONE, 3 is
// AL_LINEAR_DISTANCE.
const ALenum kDistanceModels[] = {AL_NONE,
                                  AL_INVERSE_DISTANCE,
                                  AL_INVERSE_DISTANCE_CLAMPED,
                                  AL_LINEAR_DISTANCE,
                                  AL_LINEAR_DISTANCE_CLAMPED,
                                  AL_EXPONENT_DISTANCE,
                                  AL_EXPONENT_DISTANCE_CLAMPED};

bool NewAudioOff() { return !g_AudioNewAudio; }

// The emitter at a good index, or null.
AudioEmitter* Find(int32_t e)
{
    // Does not look at inUse: a freed emitter is still found until its slot is reused. Use
    // Audio_EmitterExists to tell the two apart.
    if (NewAudioOff() || e < 0 || size_t(e) >= g_AudioEmitters.size()) return nullptr;
    return g_AudioEmitters[size_t(e)];
}

// Brings a reused record back to its defaults, with an empty voice list, then gives it the current
// default mask. inUse is left for the caller to set.
void Reset(AudioEmitter* e)
{
    *e = AudioEmitter{};
    e->listenerMask = g_DefaultListenerMask;
}

ALuint SourceOf(const AudioVoice* v) { return g_AudioSources[size_t(v->source)]; }

// Active, no stop request, a source: a voice the emitter's changes reach.
bool Live(const AudioVoice* v) { return v && v->active && v->stopCounter == 0 && v->source >= 0; }

}  // namespace

// Returns the lowest free index, or -1 when the engine is off. Records of freed emitters are
// reused instead of being deleted, so an index can come back for a new emitter.
int32_t Audio_CreateEmitter()
{
    if (NewAudioOff()) return -1;
    for (size_t i = 0; i < g_AudioEmitters.size(); ++i) {
        // Growing the list leaves null slots, and their records are made here when first needed.
        if (!g_AudioEmitters[i]) g_AudioEmitters[i] = new AudioEmitter;
        AudioEmitter* e = g_AudioEmitters[i];
        if (e->inUse) continue;
        Reset(e);
        e->inUse = 1;
        return int32_t(i);
    }
    const size_t at = g_AudioEmitters.size();
    // With 8 emitters all in use, the list grows to 16 and index 8 is returned; the next seven
    // calls find their slots in the loop above.
    g_AudioEmitters.resize(at + 8, nullptr);
    auto* e = new AudioEmitter;
    Reset(e);
    e->inUse = 1;
    g_AudioEmitters[at] = e;
    return int32_t(at);
}

// Stops the emitter's live voices by their own ids, so other voices of the same sounds play on.
// The record stays allocated until shutdown and is only marked free.
void Audio_FreeEmitter(int32_t index)
{
    AudioEmitter* e = Find(index);
    if (!e) return;
    for (AudioVoice* v : e->voices)
        if (Live(v)) Audio_StopSound(v->id);
    e->inUse = 0;
}

bool Audio_EmitterExists(int32_t index)
{
    const AudioEmitter* e = Find(index);
    return e && e->inUse;
}

// Only stored; AudioEmitters_Tick sends it to the sources of the attached voices.
void Audio_EmitterPosition(int32_t index, float x, float y, float z)
{
    if (AudioEmitter* e = Find(index)) {
        e->x = x;
        e->y = y;
        e->z = z;
    }
}

void Audio_EmitterVelocity(int32_t index, float x, float y, float z)
{
    if (AudioEmitter* e = Find(index)) {
        e->vx = x;
        e->vy = y;
        e->vz = z;
    }
}

Vec3f Audio_EmitterGetPosition(int32_t index)
{
    const AudioEmitter* e = Find(index);
    return e ? Vec3f{e->x, e->y, e->z} : Vec3f{0, 0, 0};
}

Vec3f Audio_EmitterGetVelocity(int32_t index)
{
    const AudioEmitter* e = Find(index);
    return e ? Vec3f{e->vx, e->vy, e->vz} : Vec3f{0, 0, 0};
}

// Stores the distances and the factor, and updates the sources of voices that are playing now. The
// tick does not send falloff, so this is the one place here where a sounding voice gets the new
// values.
void Audio_EmitterFalloff(int32_t index, float reference, float maximum, float factor)
{
    AudioEmitter* e = Find(index);
    if (!e) return;
    e->falloffReference = reference;
    e->falloffMaximum = maximum;
    e->falloffFactor = factor;
    for (AudioVoice* v : e->voices) {
        if (!v || !AudioVoice_IsPlaying(v)) continue;
        const ALuint s = SourceOf(v);
        alSourcef(s, AL_MAX_DISTANCE, maximum);
        alSourcef(s, AL_REFERENCE_DISTANCE, reference);
        alSourcef(s, AL_ROLLOFF_FACTOR, factor);
        if (alGetError() != AL_NO_ERROR) g_MainConsole->Output("Error updating emitter\n");
    }
}

void Audio_EmitterGain(int32_t index, float gain)
{
    AudioEmitter* e = Find(index);
    // Negative gains are ignored, not clamped. No source is touched here.
    if (e && gain >= 0) e->gain = gain;
}

float Audio_EmitterGetGain(int32_t index)
{
    const AudioEmitter* e = Find(index);
    return e ? e->gain : 0.0f;
}

// The source plays the sound's pitch times the emitter's: a sound at 0.5 on an emitter at 2 plays
// at 1. Negative values are ignored.
void Audio_EmitterPitch(int32_t index, float pitch)
{
    AudioEmitter* e = Find(index);
    if (!e || pitch < 0) return;
    e->pitch = pitch;
    for (AudioVoice* v : e->voices) {
        if (!Live(v)) continue;
        if (const SoundAsset* a = Audio_GetSound(v->sound)) alSourcef(SourceOf(v), AL_PITCH, a->pitch * pitch);
    }
}

float Audio_EmitterGetPitch(int32_t index)
{
    const AudioEmitter* e = Find(index);
    return e ? e->pitch : 1.0f;
}

uint32_t Audio_EmitterGetListenerMask(int32_t index)
{
    const AudioEmitter* e = Find(index);
    return e ? e->listenerMask : 1;
}

// Takes effect for voices attached from now on; those already attached keep the mask they were
// given.
void Audio_EmitterSetListenerMask(int32_t index, uint32_t mask)
{
    if (AudioEmitter* e = Find(index)) e->listenerMask = mask;
}

// Links the voice both ways and replaces its listener mask with the emitter's. Slots that are
// empty or hold an inactive voice are reused, so the list grows only when all its voices are
// active.
void AudioEmitter_AddVoice(AudioEmitter* e, AudioVoice* v)
{
    v->emitter = e;
    v->listenerMask = e->listenerMask;
    for (AudioVoice*& slot : e->voices) {
        if (!slot || !slot->active) {
            slot = v;
            return;
        }
    }
    e->voices.push_back(v);
}

// Empties the slot instead of erasing it, so the positions of the other voices do not shift under
// a loop that walks the list by index. The voice's own link is cleared even when no slot held it.
void AudioEmitter_RemoveVoice(AudioEmitter* e, AudioVoice* v)
{
    for (AudioVoice*& slot : e->voices) {
        if (slot == v) {
            slot = nullptr;
            break;
        }
    }
    v->emitter = nullptr;
}

// Does nothing for a voice without an emitter.
void AudioVoice_Detach(AudioVoice* v)
{
    if (v->emitter) AudioEmitter_RemoveVoice(v->emitter, v);
}

// ---- the listener ----

void Audio_ListenerPosition(int32_t index, float x, float y, float z)
{
    if (index != 0 || !g_AudioListener) return;
    g_AudioListener->x = x;
    g_AudioListener->y = y;
    g_AudioListener->z = z;
}

void Audio_ListenerVelocity(int32_t index, float x, float y, float z)
{
    if (index != 0 || !g_AudioListener) return;
    g_AudioListener->vx = x;
    g_AudioListener->vy = y;
    g_AudioListener->vz = z;
}

void Audio_ListenerOrientation(int32_t index, float lookX, float lookY, float lookZ, float upX, float upY, float upZ)
{
    if (index != 0 || !g_AudioListener) return;
    AudioListener& l = *g_AudioListener;
    l.lookX = lookX;
    l.lookY = lookY;
    l.lookZ = lookZ;
    l.upX = upX;
    l.upY = upY;
    l.upZ = upZ;
}

// Returns a new ds map of the stored values, which may not have reached the mixer yet, or -1 when
// there is no such listener.
int32_t Audio_ListenerGetData(int32_t index)
{
    if (index != 0 || !g_AudioListener) return -1;
    const AudioListener& l = *g_AudioListener;
    return DsMap_CreateFromPairs({{"x", l.x, nullptr},
                                  {"y", l.y, nullptr},
                                  {"z", l.z, nullptr},
                                  {"vx", l.vx, nullptr},
                                  {"vy", l.vy, nullptr},
                                  {"vz", l.vz, nullptr},
                                  {"lookat_x", l.lookX, nullptr},
                                  {"lookat_y", l.lookY, nullptr},
                                  {"lookat_z", l.lookZ, nullptr},
                                  {"up_x", l.upX, nullptr},
                                  {"up_y", l.upY, nullptr},
                                  {"up_z", l.upZ, nullptr}});
}

// Unlike the other listener setters this one reaches the mixer straight away. Negative gains
// become 0.
void Audio_SetMasterGain(int32_t index, float gain)
{
    if (g_AudioNoAudio || NewAudioOff()) return;
    if (gain < 0) gain = 0;
    if (index != 0 || !g_AudioListener) return;
    g_AudioListener->gain = gain;
    alListenerf(AL_GAIN, gain);
}

float Audio_GetMasterGain(int32_t index)
{
    return index == 0 && g_AudioListener ? g_AudioListener->gain : 0.0f;
}

// Sends the stored listener to the mixer. The error is read after each call, so that the message
// names the setting that failed and the next check starts clear.
void AudioListener_Apply()
{
    if (!g_AudioListener) return;
    const AudioListener& l = *g_AudioListener;
    alListener3f(AL_POSITION, l.x, l.y, l.z);
    if (const ALenum e = alGetError()) g_MainConsole->Output("Error setting listener position %d\n", e);
    alListener3f(AL_VELOCITY, l.vx, l.vy, l.vz);
    if (const ALenum e = alGetError()) g_MainConsole->Output("Error setting listener velocity %d\n", e);
    // OpenAL wants the look direction first and the up vector after it, in one array of six.
    const ALfloat orientation[6] = {l.lookX, l.lookY, l.lookZ, l.upX, l.upY, l.upZ};
    alListenerfv(AL_ORIENTATION, orientation);
    if (const ALenum e = alGetError()) g_MainConsole->Output("Error setting listener orientation %d\n", e);
}

int32_t Audio_GetListenerInfo(int32_t index)
{
    if (index != 0) return -1;
    return DsMap_CreateFromPairs({{"name", 0, "default"}, {"mask", 1, nullptr}, {"index", 0, nullptr}});
}

int32_t Audio_GetListenerCount() { return 1; }
uint32_t Audio_GetDefaultListenerMask() { return g_DefaultListenerMask; }
void Audio_SetDefaultListenerMask(uint32_t mask) { g_DefaultListenerMask = mask; }

// ---- falloff ----

void Audio_SetFalloffModel(int32_t model)
{
    if (g_AudioNoAudio) return;
    // Stored before the range check, so Audio_GetFalloffModel returns whatever was asked for. For
    // an unknown model such as 9 the mixer keeps the model it had.
    g_FalloffModel = model;
    if (model < 0 || model > 6) {
        g_MainConsole->Output("Attempting to set audio falloff to unknown model\n");
        return;
    }
    alDistanceModel(kDistanceModels[model]);
}

int32_t Audio_GetFalloffModel() { return g_FalloffModel; }

// Gives the mixer's constant for the model, where Audio_GetFalloffModel gives the script's number.
int32_t Audio_GetFalloffDistanceModel()
{
    if (g_FalloffModel < 0 || g_FalloffModel > 6) {
        g_MainConsole->Output("Audio falloff is an unknown model\n");
        return -1;
    }
    return kDistanceModels[g_FalloffModel];
}

// ---- engine life and the tick ----

void AudioEmitters_Init()
{
    // A listener left from an earlier start is kept and only set back to its defaults.
    if (!g_AudioListener) g_AudioListener = new AudioListener;
    *g_AudioListener = AudioListener{};
}

// Frees emitters and listener and restores the defaults. The voices still listed are written to,
// so their records must not have been deleted while attached.
void AudioEmitters_Shutdown()
{
    for (AudioEmitter* e : g_AudioEmitters) {
        if (!e) continue;
        for (AudioVoice* v : e->voices)
            if (v) v->emitter = nullptr;
        delete e;
    }
    g_AudioEmitters.clear();
    delete g_AudioListener;
    g_AudioListener = nullptr;
    g_DefaultListenerMask = 1;
    g_FalloffModel = 0;
}

// Moves each sounding voice to its emitter's place and speed, and retires voices that have ended.
// Emitters that are not in use are skipped.
void AudioEmitters_Tick()
{
    for (AudioEmitter* e : g_AudioEmitters) {
        if (!e || !e->inUse) continue;
        const size_t count = e->voices.size();
        for (size_t i = 0; i < count; ++i) {
            AudioVoice* v = e->voices[i];
            if (!v) continue;
            bool sounding = v->active && Audio_GetSound(v->sound);
            // An Ogg voice counts as sounding for as long as it is active, without a look at its
            // source. For another voice the source decides.
            if (sounding && !v->isOgg) {
                ALint state = AL_INITIAL;
                alGetSourcei(SourceOf(v), AL_SOURCE_STATE, &state);
                // Paused voices are kept and moved too, so they resume in the right place. A
                // source not yet started matches neither state, so its voice must be playing
                // before this tick or it is retired.
                sounding = state == AL_PLAYING || state == AL_PAUSED;
            }
            if (sounding) {
                alSource3f(SourceOf(v), AL_POSITION, e->x, e->y, e->z);
                alSource3f(SourceOf(v), AL_VELOCITY, e->vx, e->vy, e->vz);
                if (alGetError() != AL_NO_ERROR) g_MainConsole->Output("Error updating emitter\n");
                continue;
            }
            // The voice has ended: its flags are cleared and both links are cut together, leaving
            // the slot free for AudioEmitter_AddVoice.
            v->active = 0;
            v->stopCounter = 0;
            v->stopped = 0;
            v->emitter = nullptr;
            e->voices[i] = nullptr;
        }
    }
}
