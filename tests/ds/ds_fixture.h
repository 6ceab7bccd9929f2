// Calls the data-structure builtins through the registry, as compiled code
// does, with script errors recorded instead of shown. Every structure is
// destroyed and every memory block a test makes must be gone at its end.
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
#include "runner/core/runstate.h"
#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/ds/ds_priority.h"
#include "runner/ds/ds_stack.h"
#include "runner/ds/value_compare.h"
#include "runner/app/register_builtins.h"
#include "tests/code/error_fixture.h"
#include "tests/code/value_fixture.h"

// Each test starts with an empty registry holding only the data-structure builtins and ends by
// comparing the number of large memory blocks with the count taken at the end of SetUp. Whatever
// is made once and then kept must exist before that count, so SetUp uses the pools, the argument
// texts and the mutex first.
class DsTest : public ErrorFixture {
protected:
    // Pools keep their slot arrays for the whole run; they are grown to this
    // many slots before blocks are counted.
    static constexpr int32_t kWarmSlots = 64;

    void SetUp() override
    {
        ErrorFixture::SetUp();
        Builtin_FreeAll();
        Function_Data_Structures_Register();
        // Reading a number as text makes the text storage do its work once before blocks are
        // counted; the mark lets the text itself be given back.
        Value warm = Num(1);
        const size_t mark = Arg_TextMark();
        Arg_GetString(&warm, 0);
        Arg_ReleaseTexts(mark);
        Ds_DestroyAll();
        // A map is made in two steps, a free index and then the object stored under it; the other
        // pools do both in their Alloc function.
        WarmPool(&DsMap_PoolRecord, [] { DsPool_Store(&DsMap_PoolRecord, DsMap_AllocIndex(), CDS_Map_Create()); });
        WarmPool(&DsList_PoolRecord, [] { DsList_Alloc(); });
        WarmPool(&DsStack_PoolRecord, [] { DsStack_Alloc(); });
        WarmPool(&DsQueue_PoolRecord, [] { DsQueue_Alloc(); });
        WarmPool(&DsPriority_PoolRecord, [] { DsPriority_Alloc(); });
        WarmPool(&DsGrid_PoolRecord, [] { DsGrid_Alloc(1, 1); });
        DsMutex_Lock();  // made on first use
        DsMutex_Unlock();
        // Taken last, after every warm-up above, or their lasting blocks would be reported as left
        // over by the first test.
        blocks_ = MemoryManager_LargeBlockCount();
    }
    void TearDown() override
    {
        // Results, structures and the kept report may all hold blocks, so they go before the count
        // is compared.
        for (Value& v : results_) Release(&v);
        results_.clear();
        Ds_DestroyAll();
        ClearReport();
        EXPECT_EQ(MemoryManager_LargeBlockCount(), blocks_) << "memory blocks left over";
        Builtin_FreeAll();
        // Tests may change these globals; they are put back so that the next test does not depend
        // on the order of the run.
        DsPrecision = kDsPrecisionDefault;
        Random_Seed(0);
        Run_BuiltinChecks = true;
        ErrorFixture::TearDown();
    }

    static void ClearReport()
    {
        SharedString_Release(Error_Last);
        // Cleared because the next call releases this pointer again, and a text must not be
        // released twice.
        Error_Last = nullptr;
        Error_Occurred = false;
    }

public:
    // Searches the registry by name, entry by entry. An unknown name fails the test without
    // stopping it and gives -1, on which Call skips the builtin.
    static int32_t IndexOf(const char* name)
    {
        for (int32_t i = 0; i < Builtin_Count(); ++i) {
            BuiltinFunction* e = nullptr;
            Builtin_GetEntry(i, &e, nullptr, nullptr, nullptr);
            if (std::string(e->name) == name) return i;
        }
        ADD_FAILURE() << "no builtin " << name;
        return -1;
    }

protected:
    // The arguments belong to the call and are released after it; the result
    // lives to the end of the test. The last report is cleared first.
    const Value& Call(const char* name, std::initializer_list<Value> args = {})
    {
        ClearReport();
        std::vector<Value> values(args);
        std::vector<Value*> pointers;
        for (Value& v : values) pointers.push_back(&v);
        Value& result = results_.emplace_back();
        // Stays undefined if the name is unknown or the builtin writes no result.
        Value_SetUndefined(&result);
        const int32_t index = IndexOf(name);
        if (index >= 0)
            VM_CallBuiltinById(nullptr, nullptr, &result, int32_t(pointers.size()), index, pointers.data());
        for (Value& v : values) Release(&v);
        return result;
    }
    // A result of another kind is a failure but does not stop the test, so the returned number
    // means something only when the kind matched.
    double CallReal(const char* name, std::initializer_list<Value> args = {})
    {
        const Value& r = Call(name, args);
        EXPECT_EQ(r.kind, uint32_t(KIND_NUMBER)) << name;
        return r.real;
    }
    int32_t NewList() { return int32_t(CallReal("ds_list_create")); }
    int32_t NewMap() { return int32_t(CallReal("ds_map_create")); }
    bool ListExists(int32_t id) { return CallReal("ds_exists", {Num(id), Num(DS_KIND_LIST)}) == 1; }
    bool MapExists(int32_t id) { return CallReal("ds_exists", {Num(id), Num(DS_KIND_MAP)}) == 1; }

    // Looks at the object behind an index without going through a builtin, so neither the results
    // nor the last report change.
    static CDS_List* ListAt(int32_t id) { return static_cast<CDS_List*>(DsPool_Get(&DsList_PoolRecord, id)); }
    static CDS_Map* MapAt(int32_t id) { return static_cast<CDS_Map*>(DsPool_Get(&DsMap_PoolRecord, id)); }

    static std::string Reported() { return LastKept(); }
    static std::string TextOfResult(const Value& v)
    {
        EXPECT_EQ(Value_Kind(&v), uint32_t(KIND_STRING));
        if (Value_Kind(&v) != KIND_STRING || !v.str || !v.str->text) return "<no text>";
        return v.str->text;
    }
    static bool IsUndefined(const Value& v) { return v.kind == KIND_UNDEFINED; }

private:
    // Makes structures until the pool has grown to kWarmSlots, then destroys them while the slot
    // array stays. Every call of make must take a new slot, or the loop would not end.
    template <typename Make>
    static void WarmPool(DsPool* pool, Make make)
    {
        while (pool->capacity < kWarmSlots) make();
        Ds_DestroyAll();
    }

    // A deque, because growing at its end leaves references to earlier elements valid; a test may
    // keep one result while it makes further calls.
    std::deque<Value> results_;
    int64_t blocks_ = 0;
};

static constexpr const char* kBadIndex = "Data structure with index does not exist.";
