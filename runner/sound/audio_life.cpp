// Where the runner's start-up meets the audio system: the audio flags, the
// sound chunks (to the engine or the legacy table) and preparing the sounds.
#include "runner/core/chunk_readers.h"
#include "runner/core/game_file.h"
#include "runner/core/game_options.h"
#include "runner/core/options.h"
#include "runner/sound/audio.h"
#include "runner/sound/audio_group.h"
#include "runner/sound/legacy_sound.h"

bool Audio_TakeFlags()
{
    g_AudioNoAudio = g_Options.audioOff;
    g_AudioNewAudio = g_GameOptions.newAudioEngine && !g_AudioNoAudio;
    return g_GameOptions.newAudioEngine;
}

bool Sound_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    const size_t fileSize = GameData_FileSize(body, length, data);
    return Audio_TakeFlags() ? Audio_Load(body, length, data, fileSize) : Sound_Init(body, length, data, fileSize);
}

bool AudioGroup_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    return !Audio_TakeFlags() || AudioGroup_Load(body, length, data, GameData_FileSize(body, length, data));
}

bool Audio_LoadWaveChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    const size_t fileSize = GameData_FileSize(body, length, data);
    return Audio_TakeFlags() ? Audio_WAVs(body, length, data, fileSize, 0) : Wave_Init(body, length, data, fileSize);
}

bool Sound_Prepare()
{
    LegacyAudio_Init();
    // The game's preparation reports a failure.
    if (!Sound_PrepareAll()) return false;
    Audio_PrepareAll();
    return true;
}
