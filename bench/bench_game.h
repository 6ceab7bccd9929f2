// The game's compiled code and data file, loaded as the runner loads them,
// for benchmarks that run game code; and freed again.
#pragma once
#include <cstdlib>
#include <cstring>

#include "game_names.h"
#include "runner/background/background.h"
#include "runner/code/builtins.h"
#include "runner/graphics/shader.h"
#include "runner/object/game_object.h"
#include "runner/object/path.h"
#include "runner/run/game_data.h"
#include "runner/run/object_table.h"
#include "runner/sound/audio.h"
#include "runner/sprite/sprite.h"
#include "runner/text/font.h"

inline bool Bench_LoadGame()
{
    g_CodeTable = new CodeTable{};
    CodeTable_Describe(g_CodeTable);
    Game_DataSize = g_CodeTable->dataFileSize;
    Game_Data = static_cast<uint8_t*>(std::malloc(Game_DataSize));
    std::memcpy(Game_Data, g_CodeTable->dataFile, Game_DataSize);
    return Runner_ProcessChunks(Game_Data, Game_DataSize);
}

inline void Bench_FreeGame()
{
    Object_FreeLists();
    Path_FreeAll();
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
    Builtin_FreeAll();
}
