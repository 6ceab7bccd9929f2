// Calls the maths family's builtins through the registry, as compiled code
// does, with script errors recorded instead of ending the process. Every
// memory block a test makes must be gone at its end.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/core/random.h"
#include "runner/library/math_functions.h"
#include "runner/app/register_builtins.h"
#include "tests/code/error_fixture.h"
#include "tests/code/value_fixture.h"
#include "tests/support/builtin_index.h"

class LibraryTest : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        Builtin_FreeAll();
        Function_Math_Register();
        // The fetchers' text list is made once; make it before counting.
        Value warm = Num(1);
        const size_t mark = Arg_TextMark();
        Arg_GetString(&warm, 0);
        Arg_ReleaseTexts(mark);
        savedEpsilon_ = MathEpsilon;
        blocks_ = MemoryManager_LargeBlockCount();
    }
    void TearDown() override
    {
        for (Value& v : results_) Release(&v);
        results_.clear();
        SharedString_Release(Error_Last);
        Error_Last = nullptr;
        EXPECT_EQ(MemoryManager_LargeBlockCount(), blocks_) << "memory blocks left over";
        Builtin_FreeAll();
        MathEpsilon = savedEpsilon_;
        Random_UseOldVersion(false);
        Random_Seed(0);
        ErrorFixture::TearDown();
    }

public:
    static int32_t IndexOf(const char* name) { return Test_BuiltinIndex(name); }

protected:
    // The arguments belong to the call and are released after it; the
    // result lives to the end of the test.
    const Value& Call(const char* name, std::initializer_list<Value> args = {})
    {
        std::vector<Value> values(args);
        std::vector<Value*> pointers;
        for (Value& v : values) pointers.push_back(&v);
        Value& result = results_.emplace_back();
        Value_SetUndefined(&result);
        const int32_t index = IndexOf(name);
        if (index >= 0)
            VM_CallBuiltinById(nullptr, nullptr, &result, int32_t(pointers.size()), index, pointers.data());
        for (Value& v : values) Release(&v);
        return result;
    }

    // A result value for the plain entry points, released at the end.
    Value* NewResult()
    {
        Value& v = results_.emplace_back();
        Value_SetUndefined(&v);
        return &v;
    }

    static double RealOf(const Value& v)
    {
        EXPECT_EQ(Value_Kind(&v), uint32_t(KIND_NUMBER));
        return v.real;
    }
    static std::string TextOfResult(const Value& v)
    {
        EXPECT_EQ(Value_Kind(&v), uint32_t(KIND_STRING));
        if (Value_Kind(&v) != KIND_STRING || !v.str || !v.str->text) return "<no text>";
        EXPECT_EQ(size_t(v.str->length), std::string(v.str->text).size()) << "length field";
        return v.str->text;
    }
    static std::string Reported() { return LastKept(); }

private:
    std::deque<Value> results_;
    int64_t blocks_ = 0;
    double savedEpsilon_ = 0;
};
