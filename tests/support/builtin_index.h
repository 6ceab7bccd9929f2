// The registry index of a builtin by name, for tests that call builtins the
// way compiled code does.
#pragma once
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "runner/code/builtins.h"

inline int32_t Test_BuiltinIndex(const char* name)
{
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        BuiltinFunction* e = nullptr;
        Builtin_GetEntry(i, &e, nullptr, nullptr, nullptr);
        if (std::strcmp(e->name, name) == 0) return i;
    }
    ADD_FAILURE() << "no builtin " << name;
    return -1;
}
