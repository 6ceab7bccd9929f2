// Positional sound: emitters sounds play on, the one listener, the falloff
// model and listener masks. The tick pushes their state to the mixer.
#pragma once
#include <cstdint>
#include <vector>

#include "runner/sound/audio_records.h"

struct AudioEmitter {
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    uint8_t inUse = 0;
    float falloffReference = 100.0f;
    float falloffMaximum = 100000.0f;
    float falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
    std::vector<AudioVoice*> voices;  // entries may be null
};

struct AudioListener {
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    float lookX = 0, lookY = 0, lookZ = 1;
    float upX = 0, upY = 1, upZ = 0;
    float gain = 1.0f;
};

// Slots may be null; an index is an emitter's script id.
extern std::vector<AudioEmitter*> g_AudioEmitters;
// Null until the engine starts.
extern AudioListener* g_AudioListener;

struct Vec3f {
    float x, y, z;
};

int32_t Audio_CreateEmitter();
void Audio_FreeEmitter(int32_t e);
bool Audio_EmitterExists(int32_t e);
void Audio_EmitterPosition(int32_t e, float x, float y, float z);
void Audio_EmitterVelocity(int32_t e, float x, float y, float z);
Vec3f Audio_EmitterGetPosition(int32_t e);
Vec3f Audio_EmitterGetVelocity(int32_t e);
void Audio_EmitterFalloff(int32_t e, float reference, float maximum, float factor);
void Audio_EmitterGain(int32_t e, float gain);
float Audio_EmitterGetGain(int32_t e);
void Audio_EmitterPitch(int32_t e, float pitch);
float Audio_EmitterGetPitch(int32_t e);
uint32_t Audio_EmitterGetListenerMask(int32_t e);
void Audio_EmitterSetListenerMask(int32_t e, uint32_t mask);
void AudioEmitter_AddVoice(AudioEmitter* emitter, AudioVoice* voice);
void AudioEmitter_RemoveVoice(AudioEmitter* emitter, AudioVoice* voice);
// Takes the voice off its emitter, if it is on one.
void AudioVoice_Detach(AudioVoice* voice);

void Audio_ListenerPosition(int32_t index, float x, float y, float z);
void Audio_ListenerVelocity(int32_t index, float x, float y, float z);
void Audio_ListenerOrientation(int32_t index, float lookX, float lookY, float lookZ, float upX, float upY, float upZ);
int32_t Audio_ListenerGetData(int32_t index);
void Audio_SetMasterGain(int32_t index, float gain);
float Audio_GetMasterGain(int32_t index);
void AudioListener_Apply();
int32_t Audio_GetListenerInfo(int32_t index);
int32_t Audio_GetListenerCount();
uint32_t Audio_GetDefaultListenerMask();
void Audio_SetDefaultListenerMask(uint32_t mask);

void Audio_SetFalloffModel(int32_t model);
int32_t Audio_GetFalloffModel();
// The mixer's distance model for the stored model, -1 (and a line) when unknown.
int32_t Audio_GetFalloffDistanceModel();

int32_t Audio_PlaySound(int32_t emitter, int32_t sound, int32_t loops, double priority);
int32_t Audio_PlaySoundAt(int32_t sound, float x, float y, float z, float falloffRef, float falloffMax,
                          float falloffFactor, int32_t loops, double priority);

// Engine life: the listener record at start, everything freed at shutdown.
void AudioEmitters_Init();
void AudioEmitters_Shutdown();
// The tick's emitter step: positions pushed, finished voices dropped.
void AudioEmitters_Tick();
