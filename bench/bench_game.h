// The game a benchmark program embeds (its compiled code, its tables and
// rooms of the benchmark's own), loaded as the runner loads it at start, and
// everything it made freed again.
#pragma once
#include "runner/code/builtins.h"
#include "runner/object/path.h"
#include "runner/object/object_table.h"
#include "tests/support/embedded_game_data.h"

inline bool Bench_LoadGame() { return EmbeddedGame_Load(); }

inline void Bench_FreeGame()
{
    Object_FreeLists();
    Path_FreeAll();
    EmbeddedGame_Free();
    Builtin_FreeAll();
}
