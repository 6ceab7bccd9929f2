// Feeds arbitrary bytes to the data-file checks, the header pass and the
// chunk loop, the way a game file from disk reaches them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/code/builtins.h"
#include "runner/core/runstate.h"
#include "runner/run/game_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    Run_Headless = true;
    std::string error;
    if (!GameData_Check(bytes, size, &error)) return 0;
    // The loader works on its own writable copy.
    Game_Data = static_cast<uint8_t*>(std::malloc(size));
    std::memcpy(Game_Data, bytes, size);
    Game_DataSize = size;
    Runner_ReadHeader(Game_Data, Game_DataSize);
    Runner_ProcessChunks(Game_Data, Game_DataSize);
    Runner_FreeGameData();
    // Each input is a fresh start: its header registers the builtins anew.
    Builtin_FreeAll();
    return 0;
}
