// The older sound layer, used when the game leaves the audio engine off.
// Its back end plays waves on the mixer (four sources per sound, used in
// turn) and music files through the MP3 player; its front end keeps a list
// of hardware entries addressed by index; a legacy sound record loads itself
// into the front end when first needed. The same layer starts, ticks and
// ends the whole audio system, the engine included.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runner/io/stream.h"
#include "runner/sound/mixer/al.h"

constexpr int kHardwareSources = 4;

// A wave loaded into the back end.
struct HardwareSound {
    ALuint buffer = 0;
    ALuint sources[kHardwareSources] = {};
    int32_t next = 0;  // the source the next play uses
    float volume = 1.0f;
    float fadeStep = 0.0f;
    int32_t fadeSteps = 0;
    // A sound loaded from a file keeps its own copy of the wave: the buffer
    // points into it, and the record the file came from may go first.
    std::unique_ptr<uint8_t[]> ownBytes;
};

class SoundHardware {
public:
    float masterVolume = 1.0f;

    void Init();
    void Quit();
    // bytes: a RIFF WAVE file. Null when it cannot be played.
    HardwareSound* Load(const uint8_t* bytes, uint32_t length);
    void Play(HardwareSound* sound, bool loop);
    // Playing sources keep their gain until their next play or fade tick.
    void SetMasterVolume(float volume);
    void StopMusic();
    // Fades over the time; 0 ms takes effect at the next tick.
    void SetVolume(HardwareSound* sound, float volume, int32_t milliseconds);
    void SetMusicVolume(float volume, int32_t milliseconds);
    void Stop(HardwareSound* sound);
    bool Playing(const HardwareSound* sound);
    bool PlayingMP3();
    void PlayMP3(const char* name, bool loop);
    // MIDI music is played from the MP3 file of the same base name.
    void PlayMIDI(const char* name, bool loop);
    void Tick();
};

// The back end's music state.
float SoundHardware_MusicVolume();
const std::string& SoundHardware_MusicName();

struct HardwareEntry {
    bool inUse = false;
    int32_t kind = 0;  // 1: music, which holds no sound (3 is stored as 1)
    HardwareSound* sound = nullptr;
};

// The front end. A hardware id is an index into the entry list; ids outside
// it are ignored.
SoundHardware* LegacyAudio_Hardware();
const std::vector<HardwareEntry>& LegacyAudio_Entries();
// A name ending in ".mp3", ".mid" or ".midi" (case-sensitive) plays as the
// music; any other plays the entry's sound.
void LegacyAudio_Play(const char* name, int32_t id, bool loop);
void LegacyAudio_Stop(const char* name, int32_t id);
bool LegacyAudio_IsPlaying(const char* name, int32_t id);
// Stops every sound and the music; the name of the music is kept.
void LegacyAudio_StopAll();
void LegacyAudio_SetVolume(int32_t id, double volume, int32_t milliseconds);
void LegacyAudio_SetGlobalVolume(float volume);
int32_t LegacyAudio_NewEntry(int32_t kind);
// wave: a u32 byte count, then the RIFF WAVE bytes; null for none. The id,
// also when the wave could not be loaded.
int32_t LegacyAudio_LoadMemory(const uint8_t* wave, int32_t kind);
int32_t LegacyAudio_LoadStream(const CStream* stream, int32_t kind);
// The file name last started as music, or null.
const char* LegacyAudio_CurrentMusic();

// One sound record as the data file holds it.
struct LegacySoundRecord {
    std::string_view extension;
    std::string_view fileName;
    int32_t kind = 0;
    int32_t effects = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    bool preload = true;
    int32_t audioIndex = 0;
};

struct LegacySound {
    LegacySound() { Clear(); }
    ~LegacySound() { Clear(); }
    LegacySound(const LegacySound&) = delete;
    LegacySound& operator=(const LegacySound&) = delete;

    void Clear();
    bool LoadFromChunk(const LegacySoundRecord& record);
    // False when the file does not exist (the record stays cleared).
    bool LoadFromFile(const char* path, int32_t kind, bool preload);
    // Makes a new front-end entry for the sound, when it has anything to load.
    void LoadIntoHardware();
    // Loads on first use; -1 when there was nothing to load.
    int32_t GetHardwareId();
    // Forgets the entry; the next use loads the sound again. The old id.
    int32_t Discard();
    void Restore();

    int32_t kind = -1;  // 1 and 3 are music
    std::string extension;
    std::string fileName;
    std::unique_ptr<CStream> stream;  // a sound added from a file
    bool preload = true;
    int32_t effects = 0;
    double volume = 1.0;
    double pan = 0.0;
    int32_t hardwareId = -1;
    const uint8_t* wave = nullptr;  // in the data file's AUDO chunk
    int32_t audioIndex = 0;
};

// The legacy sound table.
void Sound_Reset();
bool Sound_Init(const uint8_t* body, uint32_t size, const uint8_t* fileStart, size_t fileSize);
bool Wave_Init(const uint8_t* body, uint32_t size, const uint8_t* fileStart, size_t fileSize);
bool Sound_PrepareAll();
int32_t Sound_GetCount();
bool Sound_Exists(int32_t id);
LegacySound* Sound_GetRecord(int32_t id);
// "<undefined>" for a bad index or an empty slot.
const char* Sound_GetName(int32_t id);
// The first index of that name, or -1.
int32_t Sound_Find(const char* name);
// The new index, or -1 when the file could not be loaded (its slot is used
// all the same).
int32_t Sound_Add(const char* fileName, int32_t kind, bool preload);
bool Sound_Replace(int32_t id, const char* fileName, int32_t kind, bool preload);
// With the old record's kind and preload flag.
bool Sound_Replace(int32_t id, const char* fileName);
bool Sound_Delete(int32_t id);
void Sound_Shutdown();

// The record's play, stop and playing test, by sound index.
void LegacySound_Play(int32_t sound, bool loop);
void LegacySound_Stop(int32_t sound);
bool LegacySound_IsPlaying(int32_t sound);
