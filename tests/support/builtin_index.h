// The registry index of a builtin by name, for tests that call builtins the
// way compiled code does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "runner/code/builtins.h"

// One registry entry as compiled code binds to it.
struct ExpectedBuiltin {
    const char* name;
    int32_t args;
    int32_t flag;
};

// The registry holds exactly these entries, in this order, each with a
// function: the order fixes every builtin's index.
template <size_t N>
void Test_ExpectRegistry(const ExpectedBuiltin (&expected)[N])
{
    ASSERT_EQ(Builtin_Count(), int32_t(N));
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        BuiltinFunction* e = nullptr;
        BuiltinFn fn = nullptr;
        int32_t count = -9, flag = -9;
        Builtin_GetEntry(i, &e, &fn, &count, &flag);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, expected[i].name) << "index " << i;
        EXPECT_EQ(count, expected[i].args) << e->name;
        EXPECT_EQ(flag, expected[i].flag) << e->name;
        EXPECT_NE(fn, nullptr) << e->name;
    }
}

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
