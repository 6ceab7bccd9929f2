// The audio engine: sound assets, one id space, a pool of voices on the
// mixer's sources, and the controls scripts drive them with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/sound/audio_records.h"

// Ids below the voice base name assets; ids above it name voices.
constexpr int32_t kAudioBufferBase = 100000;
constexpr int32_t kAudioQueueBase = 200000;
constexpr int32_t kAudioStreamBase = 300000;
constexpr int32_t kAudioVoiceBase = 400000;

// Engine state, main thread.
extern bool g_AudioNoAudio;   // -noaudio: every operation is neutral
extern bool g_AudioNewAudio;  // the game's options enable this engine
// Whether sounds go through this engine rather than the legacy layer.
bool Audio_EngineInUse();
extern std::vector<SoundAsset*> g_AudioSounds;
extern std::vector<std::string*> g_AudioSoundNames;
extern std::vector<AudioVoice*> g_AudioVoices;
extern std::vector<uint32_t> g_AudioSources;
extern int32_t g_AudioVoiceLimit;
extern int32_t g_AudioVoiceCounter;
// Streams (made by the stream builtins); the Ogg tick frees destroyed ones.
extern std::vector<SoundAsset*> g_AudioStreams;
// Sounds made from script buffers, and play queues; slot n is base + n.
extern std::vector<SoundAsset*> g_AudioBufferSounds;
extern std::vector<SoundAsset*> g_AudioQueues;

// Device and engine life.
bool AudioDevice_Init(int* argc, char** argv);
bool AudioDevice_Shutdown();
void Audio_Init(void* legacyHardware);
void Audio_CreateSources(int32_t count);
void Audio_SetChannelCount(int32_t count);
void Audio_Shutdown();
// Takes -noaudio and the game's new-audio option into the two flags; whether
// the game asks for this engine.
bool Audio_TakeFlags();
// The whole audio system's start, frame tick and end, through the legacy
// front end: the device, the legacy back end and this engine.
void LegacyAudio_Init();
void LegacyAudio_Tick();
void LegacyAudio_Quit();

// Data-file readers: SOND and AUDO; the AUDO body is checked against the
// file that holds it (fileSize bytes from fileStart).
bool Audio_Load(const uint8_t* body, uint32_t size, const uint8_t* fileStart, size_t fileSize);
bool Audio_WAVs(const uint8_t* body, uint32_t size, const uint8_t* fileStart, size_t fileSize, int32_t group);
// The AUDO chunk's offset table: entry n is a u32 byte count and the bytes.
struct AudioWaveTable {
    const uint8_t* fileStart;
    size_t fileSize;
    size_t at;  // the table's offset in the file
    uint32_t count;
};
enum AudioWaveLookup { kWaveFound, kWaveEmpty, kWaveNoEntry, kWaveBad };
bool AudioWaveTable_Open(AudioWaveTable* table, const uint8_t* body, uint32_t size, const uint8_t* fileStart,
                         size_t fileSize);
// The entry's wave, found only when it lies whole inside the file.
AudioWaveLookup AudioWaveTable_Find(const AudioWaveTable& table, int32_t index, const uint8_t** wave);
void Audio_PrepareAll();
void Audio_PrepareGroup(int32_t group);
void SoundAsset_Prepare(SoundAsset* asset, int32_t group);

// Lookups.
SoundAsset* Audio_GetSound(int32_t id);
AudioVoice* Audio_FindVoice(int32_t voiceId);
AudioVoice* Audio_FindQueueVoice(int32_t soundId);
bool AudioVoice_IsPlaying(const AudioVoice* voice);
bool AudioVoice_IsPaused(const AudioVoice* voice);
bool Audio_Exists(int32_t id);
int32_t Audio_FindSound(const char* name);

// Playing and voices.
int32_t Audio_PlaySimpleSound(int32_t sound, double priority, int32_t loops);
AudioVoice* Audio_AllocateVoice(int32_t sound, float priority);
bool Audio_StartVoice(SoundAsset* asset, AudioVoice* voice);
// A streamed sound without a path gets its file's, when the file exists.
void SoundAsset_ResolveStreamPath(SoundAsset* asset);
void Audio_StopVoice(AudioVoice* voice, bool immediate);
void Audio_ReleaseVoice(AudioVoice* voice);
void Audio_StopAll(bool immediate);
// Voice gain x sound gain (x emitter gain) as the source plays it.
float Audio_VoiceSourceGain(const AudioVoice* voice);

// Once per frame.
void Audio_Tick();
void Audio_CheckError(const char* label);

// Controls and queries.
void Audio_StopSound(int32_t id);
void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);
void Audio_SoundGain(int32_t id, float gain, int32_t milliseconds);
float Audio_GetGain(int32_t id);
void Audio_SoundPitch(int32_t id, float pitch);
float Audio_GetPitch(int32_t id);
float Audio_SoundLength(int32_t id);
void Audio_SetTrackPos(int32_t id, float seconds);
float Audio_GetTrackPos(int32_t id);
int32_t Audio_GetType(int32_t id);
std::string Audio_GetName(int32_t id);
uint32_t Audio_GetListenerMask(int32_t id);
void Audio_SetListenerMask(int32_t id, uint32_t mask);
// Audio ticks a fade of that many milliseconds lasts.
int32_t Audio_FadeTicks(int32_t milliseconds);

// Buffer sounds and play queues.
int32_t Audio_CreateBufferSound(int32_t buffer, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels);
int32_t Audio_FreeBufferSound(int32_t id);
int32_t Audio_CreatePlayQueue(int32_t format, int32_t rate, int32_t channels);
int32_t Audio_FreePlayQueue(int32_t id);
int32_t Audio_QueueSound(int32_t queue, int32_t buffer, int32_t offset, int32_t length);
// Finished buffers of the voice's source are unqueued and their sounds freed;
// for a queue id each is reported by the queue event.
void Audio_ReleaseQueuedBuffers(AudioVoice* voice, int32_t id, bool shutdown);
// The tick's queue step, and everything freed at shutdown.
void AudioQueues_Tick();
void AudioBuffers_Shutdown();
// Streams: Ogg files on disk played without loading them.
int32_t Audio_CreateStream(const char* fileName);
int32_t Audio_DestroyStream(int32_t id);
// Sync groups: indices into the Ogg player's list.
int32_t Audio_CreateSyncGroup(bool loop);
void Audio_DestroySyncGroup(int32_t group);
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t sound);
void Audio_StartSyncGroup(int32_t group);
void Audio_StopSyncGroup(int32_t group);
void Audio_PauseSyncGroup(int32_t group);
void Audio_ResumeSyncGroup(int32_t group);
float Audio_SyncGroupGetTrackPos(int32_t group);
bool Audio_SyncGroupIsPlaying(int32_t group);
void Audio_SyncGroupDebug(int32_t group);
// The sync-group display of the debug overlay, for the group selected above.
void Audio_DrawSyncGroupDebug();
// Recording: this mixer has no capture device.
int32_t Audio_GetRecorderCount();
int32_t Audio_GetRecorderInfo(int32_t device);
int32_t Audio_StartRecording(int32_t device);
int32_t Audio_StopRecording(int32_t recorder);

// Builtins of sounds, voices and groups.
void Audio_RegisterBuiltins();
