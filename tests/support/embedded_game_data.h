// The data file a program's own game embeds, loaded the way the runner loads
// it at start (a writable copy run through the chunk loop) and freed again,
// for tests and benchmarks alike.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runner/background/background.h"
#include "runner/graphics/shader.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/sound/audio.h"
#include "runner/sprite/sprite.h"
#include "runner/text/font.h"

// False when the code table holds no data file or its chunks do not load.
inline bool EmbeddedGame_Load()
{
    g_CodeTable = new CodeTable{};
    CodeTable_Describe(g_CodeTable);
    if (!g_CodeTable->dataFile) return false;
    Game_DataSize = g_CodeTable->dataFileSize;
    Game_Data = static_cast<uint8_t*>(std::malloc(Game_DataSize));
    std::memcpy(Game_Data, g_CodeTable->dataFile, Game_DataSize);
    return Runner_ProcessChunks(Game_Data, Game_DataSize);
}

// Frees the copy and the code table, and the sound, sprite, font, shader and
// background tables that point into the copy; what the other chunks made is the caller's.
inline void EmbeddedGame_Free()
{
    Audio_Shutdown();
    Sprite_FreeAll();
    Font_Free();
    Shader_FreeAll();
    Background_FreeAll();
    std::free(Game_Data);
    Game_Data = nullptr;
    Game_DataSize = 0;
    delete g_CodeTable;
    g_CodeTable = nullptr;
}
