// Feeds arbitrary bytes to the data-file checks, the header pass and the
// chunk loop, the way a game file from disk reaches them; bytecode that loads
// is then prepared and run under an instruction budget.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/code/errors.h"
#include "runner/code/vm.h"
#include "runner/code/vm_load.h"
#include "runner/core/runstate.h"
#include "runner/core/chunk_readers.h"
#include "runner/app/game_data.h"
#include "runner/app/run.h"
#include "runner/sound/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    Run_Headless = true;
    // A refused game only ends itself instead of the process.
    Run_GameChangeMark = 1;
    std::string error;
    if (!GameData_Check(bytes, size, &error)) return 0;
    // The loader works on its own writable copy.
    Game_Data = static_cast<uint8_t*>(std::malloc(size));
    std::memcpy(Game_Data, bytes, size);
    Game_DataSize = size;
    Runner_ReadHeader(Game_Data, Game_DataSize);
    Runner_ProcessChunks(Game_Data, Game_DataSize);
    // Bytecode from the input must not reach real builtins (files, network):
    // with the registry empty every builtin call is refused.
    Builtin_FreeAll();
    if (Game_HasBytecode) {
        Error_Catching = true;
        Error_Aborted = true;
        for (int32_t i = 0; i < Bytecode_EntryCount(); ++i) {
            CCode* unit = CCode_Create(i, 0);
            if (unit->vm) {
                VM_InstructionBudget = 10000;
                Value result;
                Value_SetUndefined(&result);
                VM_ExecuteBytecode(unit, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
                Value_Free(&result);
            }
            CCode_Destroy(unit);
        }
        VM_InstructionBudget = -1;
        Error_Catching = false;
        Error_Aborted = false;
    }
    // Tables that point into the data (layer names, tiles) go before it.
    ChunkTables_Reset();
    // The sound tables too, as at the game's end: held past the last input
    // they would be leaks at exit.
    Audio_Shutdown();
    Runner_FreeGameData();
    Game_HasBytecode = false;
    Run_PendingRoom = kPendingNone;
    return 0;
}
