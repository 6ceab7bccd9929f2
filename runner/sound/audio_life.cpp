// Where the runner's start-up, frame and exit meet the audio engine: the
// sound chunks, preparing the game, the per-frame tick and closing down.
#include <cstdlib>

#include "runner/core/console.h"
#include "runner/run/chunk_readers.h"
#include "runner/run/game_data.h"
#include "runner/run/game_options.h"
#include "runner/run/options.h"
#include "runner/sound/audio.h"
#include "runner/sound/audio_group.h"
#include "runner/sound/mixer/al.h"

namespace {

bool UseEngine()
{
    g_AudioNoAudio = g_Options.audioOff;
    g_AudioNewAudio = g_GameOptions.newAudioEngine && !g_AudioNoAudio;
    return g_GameOptions.newAudioEngine;
}

}  // namespace

bool Sound_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    return !UseEngine() || Audio_Load(body, length, data, GameData_FileSize(body, length, data));
}

bool AudioGroup_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    return !UseEngine() || AudioGroup_Load(body, length, data, GameData_FileSize(body, length, data));
}

bool Audio_LoadWaveChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    return !UseEngine() || Audio_WAVs(body, length, data, GameData_FileSize(body, length, data), 0);
}

bool Sound_Prepare()
{
    LegacyAudio_Init();
    Audio_PrepareAll();
    return true;
}

void LegacyAudio_Init()
{
    // A headless run may end with exit() from inside a room start: the
    // loader and Ogg threads must stop before the tables they use go away.
    static const bool closesAtExit = std::atexit(LegacyAudio_Quit) == 0;
    (void)closesAtExit;
    UseEngine();
    // Without sound nothing may touch the mixer, the device included.
    if (!g_AudioNoAudio && !alcGetCurrentContext() && !AudioDevice_Init(nullptr, nullptr))
        g_MainConsole->Output("Audio device could not be opened\n");
    if (alcGetCurrentContext()) Audio_Init(nullptr);
}

void LegacyAudio_Tick() { Audio_Tick(); }

void LegacyAudio_Quit()
{
    Audio_Shutdown();
    AudioDevice_Shutdown();
}
