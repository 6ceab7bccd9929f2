// Calling builtins by name the way compiled code calls them, with argument
// values made for the call.
#pragma once
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "tests/support/builtin_index.h"

inline Value Str(const char* s)
{
    Value v;
    Value_InitString(&v, s);
    return v;
}

inline Value Num(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

// The result, which the caller frees; the arguments are freed here.
inline Value CallBuiltin(const char* name, std::vector<Value> args)
{
    std::vector<Value*> pointers;
    for (Value& v : args) pointers.push_back(&v);
    Value result;
    Value_SetUndefined(&result);
    VM_CallBuiltinById(nullptr, nullptr, &result, int32_t(pointers.size()), Test_BuiltinIndex(name), pointers.data());
    for (Value& v : args) Value_Free(&v);
    return result;
}
