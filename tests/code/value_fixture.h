// What the value tests share. The memory manager is left without
// pools here, so every block is a counted large block that the sanitizer
// watches: a fixture that ends with a different block count leaked or
// freed twice.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"

class ValueFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Script errors are fatal; caught, they are only recorded, which is
        // what these tests read.
        catching_ = Error_Catching;
        Error_Catching = true;
        VM_ClearLastError();
        blocks_ = MemoryManager_LargeBlockCount();
    }
    void TearDown() override
    {
        Error_Catching = catching_;
        EXPECT_EQ(MemoryManager_LargeBlockCount(), blocks_) << "memory blocks left over";
    }
    std::string LastError() const { return VM_LastErrorText(); }

private:
    int64_t blocks_ = 0;
    bool catching_ = false;
};

inline Value MakeKind(uint32_t kind, int64_t payload = 0)
{
    Value v;
    v.i64 = payload;
    v.flags = 0;
    v.kind = kind;
    return v;
}

inline Value Num(double d)
{
    Value v = MakeKind(KIND_NUMBER);
    v.real = d;
    return v;
}

inline Value Bool(double d)
{
    Value v = MakeKind(KIND_BOOL);
    v.real = d;
    return v;
}

inline Value I32(int32_t i)
{
    Value v = MakeKind(KIND_INT32);
    v.i32 = i;
    return v;
}

inline Value I64(int64_t i) { return MakeKind(KIND_INT64, i); }

inline Value Str(const char* text)
{
    Value v;
    v.flags = 0;
    Value_InitString(&v, text);
    return v;
}

inline void Release(Value* v)
{
    if (Value_NeedsFree(v)) Value_Free(v);
    Value_SetUndefined(v);
}

inline const char* TextOf(const Value& v) { return v.str ? v.str->text : nullptr; }
