// A builtin function's registry entry, and the builtin whose function is
// running, as the argument fetchers name it in their messages.
#pragma once
#include <cstdint>

struct Value;
struct CInstance;

// The one signature of every builtin: the result (undefined on entry), self,
// other, and a contiguous array of argument values that the builtin must
// neither free nor keep.
using BuiltinFn = void (*)(Value* result, CInstance* self, CInstance* other, int32_t argumentCount, Value* arguments);

struct BuiltinFunction {
    // The longest registered name has 64 characters: room for it and its end.
    char name[65];
    BuiltinFn function;
    int32_t argumentCount;  // -1: any number
    uint8_t flag;  // kept and handed back; nothing acts on it
};

// Null outside a builtin call.
extern BuiltinFunction* CurrentBuiltin;
