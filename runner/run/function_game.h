// The game builtins' registration table and the two commands the compiled
// game calls directly.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runner/code/builtins.h"

struct GameBuiltinEntry {
    const char* name;
    int32_t args;  // -1: any number
    uint8_t flag;
};
// Every game builtin in registration order.
const GameBuiltinEntry* Game_BuiltinTable(size_t* count);
// The function behind a game builtin's name; null for none.
BuiltinFn Game_FindBuiltin(const char* name);

// The body of game_end.
void Game_End();
// instance_change for compiled code.
void Instance_Change(CInstance* instance, int32_t object, uint8_t performEvents);
