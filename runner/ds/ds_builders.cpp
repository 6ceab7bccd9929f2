/*
 * Fills maps and lists for native code by two routes. One works on the CDS_Map or CDS_List itself,
 * and takes the lock only in the functions that hold a DsLock. The other makes an argument array
 * and calls the script builtin, so the work goes through the same code as a script's call. On both
 * routes the key and value made for a map entry are temporary and are freed once the call is over.
 */
#include "runner/ds/ds_builders.h"

#include "runner/code/value.h"
#include "runner/ds/ds_builtins.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"

namespace {

Value Number(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

// The argument array of a map builtin: the index, the key, then the value
// (which the array takes over).
class MapCall {
public:
    MapCall(int32_t index, const char* key, const Value& value)
    {
        args_[0] = Number(index);
        args_[1].flags = 0;
        Value_InitString(&args_[1], key);
        // A plain struct copy: the destructor frees the value, so the caller must not free its own
        // afterwards.
        args_[2] = value;
        Value_SetUndefined(&result_);
    }
    ~MapCall()
    {
        for (Value& v : args_) Value_Free(&v);
        Value_Free(&result_);
    }
    // A copy would free the same key and value twice.
    MapCall(const MapCall&) = delete;
    MapCall& operator=(const MapCall&) = delete;

    void Run(BuiltinFn fn) { fn(&result_, nullptr, nullptr, 3, args_); }

private:
    Value args_[3];
    Value result_;
};

void CallWithIndex(BuiltinFn fn, int32_t index)
{
    Value arg = Number(index);
    Value result;
    Value_SetUndefined(&result);
    fn(&result, nullptr, nullptr, 1, &arg);
    Value_Free(&result);
}

// The result starts undefined, so a builtin that sets no number gives -1.
int32_t CallCreate(BuiltinFn fn)
{
    Value result;
    Value_SetUndefined(&result);
    fn(&result, nullptr, nullptr, 0, nullptr);
    return Value_Kind(&result) == KIND_NUMBER ? int32_t(result.real) : -1;
}

void AddThroughBuiltin(int32_t index, const char* key, const Value& value, BuiltinFn fn = F_DsMapAdd)
{
    MapCall call(index, key, value);
    call.Run(fn);
}

}  // namespace

// A text, even an empty one, wins over the number: key "a" with 5 and "x" stores "x". A null map
// or key adds nothing.
bool DsMap_AddKeyValue(CDS_Map* map, const char* key, double number, const char* text)
{
    if (!map || !key) return false;
    Value k;
    k.flags = 0;
    Value_InitString(&k, key);
    Value v = Number(number);
    if (text) Value_InitString(&v, text);
    const bool added = CDS_Map_Add(map, &k, &v);
    Value_Free(&k);
    Value_Free(&v);
    return added;
}

// The map is filled before it has an index, when no one else can reach it, so that part needs no
// lock. Pairs with a null key are skipped, and n of 0 or less gives an empty map.
int32_t DsMap_CreateFromPairs(int32_t n, const DsPair* pairs)
{
    CDS_Map* map = CDS_Map_Create();
    for (int32_t i = 0; i < n; ++i) DsMap_AddKeyValue(map, pairs[i].key, pairs[i].number, pairs[i].text);
    // Allocation and store under one hold: no one else may take the slot between.
    DsLock lock;
    const int32_t index = DsMap_AllocIndex();
    DsPool_Store(&DsMap_PoolRecord, index, map);
    return index;
}

int32_t DsMap_CreateFromPairs(std::initializer_list<DsPair> pairs)
{
    return DsMap_CreateFromPairs(int32_t(pairs.size()), pairs.begin());
}

bool DsMap_AddNumber(int32_t index, const char* key, double number)
{
    if (!key) return false;
    CDS_Map* map = DsMap_GetByIndex(index);
    if (!map) return false;
    DsMap_AddKeyValue(map, key, number, nullptr);
    return true;
}

bool DsMap_AddRealLocked(int32_t index, const char* key, double number)
{
    DsLock lock;
    return DsMap_AddKeyValue(DsMap_GetByIndex(index), key, number, nullptr);
}

bool DsMap_AddStringLocked(int32_t index, const char* key, const char* text)
{
    DsLock lock;
    // A null text would make DsMap_AddKeyValue store the number 0, so an empty text stands in and
    // the entry stays a string.
    return DsMap_AddKeyValue(DsMap_GetByIndex(index), key, 0, text ? text : "");
}

int32_t DsMap_CreateIndex() { return CallCreate(F_DsMapCreate); }
void DsMap_ClearByIndex(int32_t index) { CallWithIndex(F_DsMapClear, index); }
void DsMap_DestroyByIndex(int32_t index) { CallWithIndex(F_DsMapDestroy, index); }

void DsMap_AddIntAsReal(int32_t index, const char* key, int32_t value) { AddThroughBuiltin(index, key, Number(value)); }
void DsMap_AddReal(int32_t index, const char* key, double value) { AddThroughBuiltin(index, key, Number(value)); }

// Stays an integer: a double is exact only up to 2^53, so 9007199254740993 would become
// 9007199254740992.
void DsMap_AddInt64(int32_t index, const char* key, int64_t value)
{
    Value v;
    v.i64 = value;
    v.flags = 0;
    v.kind = KIND_INT64;
    AddThroughBuiltin(index, key, v);
}

void DsMap_AddString(int32_t index, const char* key, const char* text)
{
    Value v;
    v.flags = 0;
    // No free follows here: AddThroughBuiltin passes the string to MapCall, which frees it.
    Value_InitString(&v, text);
    AddThroughBuiltin(index, key, v);
}

void DsMap_AddListWithKey(int32_t index, const char* key, int32_t listIndex)
{
    // The list goes in as its bare index, as in DsMap_AddReal; choosing F_DsMapAddList is what
    // sets it apart from a number.
    AddThroughBuiltin(index, key, Number(listIndex), F_DsMapAddList);
}

int32_t DsList_CreateIndex() { return CallCreate(F_DsListCreate); }

void DsList_ClearByIndex(int32_t index)
{
    if (CDS_List* list = DsList_GetByIndex(index)) CDS_List_Clear(list);
}

// Stored as a 64-bit integer, not a real; an index without a list adds nothing.
void DsList_AddValue(int32_t index, int64_t value)
{
    CDS_List* list = DsList_GetByIndex(index);
    if (!list) return;
    Value v;
    v.i64 = value;
    v.flags = 0;
    v.kind = KIND_INT64;
    CDS_List_Add(list, &v);
}
