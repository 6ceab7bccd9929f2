// The registry index of a builtin by name, for tests that call builtins the
// way compiled code does.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "runner/code/builtins.h"
#include "runner/code/value.h"

// One registry entry as compiled code binds to it.
struct ExpectedBuiltin {
    const char* name;
    int32_t args;
    int32_t flag;
};

// The registry holds exactly these entries, in this order, each with a
// function: the order fixes every builtin's index.
inline void Test_ExpectRegistry(const std::vector<ExpectedBuiltin>& expected)
{
    ASSERT_EQ(Builtin_Count(), int32_t(expected.size()));
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        BuiltinFunction* e = nullptr;
        BuiltinFn fn = nullptr;
        int32_t count = -9, flag = -9;
        Builtin_GetEntry(i, &e, &fn, &count, &flag);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, expected[size_t(i)].name) << "index " << i;
        EXPECT_EQ(count, expected[size_t(i)].args) << e->name;
        EXPECT_EQ(flag, expected[size_t(i)].flag) << e->name;
        EXPECT_NE(fn, nullptr) << e->name;
    }
}

template <size_t N>
void Test_ExpectRegistry(const ExpectedBuiltin (&expected)[N])
{
    Test_ExpectRegistry(std::vector<ExpectedBuiltin>(expected, expected + N));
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

// Calls a builtin with numbers, as compiled code would with no instance.
// The result: a number, or NAN when undefined.
inline double Test_CallWithNumbers(const char* name, const std::vector<double>& args = {})
{
    std::vector<Value> values(args.size());
    std::vector<Value*> pointers;
    for (size_t i = 0; i < args.size(); ++i) {
        values[i].real = args[i];
        values[i].flags = 0;
        values[i].kind = KIND_NUMBER;
        pointers.push_back(&values[i]);
    }
    Value result;
    Value_SetUndefined(&result);
    const int32_t index = Test_BuiltinIndex(name);
    if (index >= 0) VM_CallBuiltinById(nullptr, nullptr, &result, int32_t(pointers.size()), index, pointers.data());
    if (Value_Kind(&result) == KIND_UNDEFINED) return NAN;
    EXPECT_EQ(Value_Kind(&result), uint32_t(KIND_NUMBER)) << name;
    return result.real;
}
