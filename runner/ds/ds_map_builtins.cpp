/*
 * Script-callable functions on maps, plus the two result helpers that the list functions also use.
 * A call holds DsLock from its first line to its return, so finding the map and working on it are
 * one step to other threads. MapArg finds the map and reports a bad index; after that, result
 * keeps what it held, or the 0 that some functions store up front. Nested lists and maps are
 * stored as numbers carrying a mark and a generation stamp, and come back to scripts without the
 * mark.
 */
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_builtins.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_text.h"

namespace {

// The map an argument names, or null after the bad-index report.
CDS_Map* MapArg(const Value* args, int n)
{
    auto* map = static_cast<CDS_Map*>(DsPool_Get(&DsMap_PoolRecord, Arg_GetInt32(args, n)));
    if (!map) Ds_ReportBadIndex();
    return map;
}

// A null node, from an empty map, an unmatched key or either end of the walk, leaves result as it
// was.
void ResultKey(Value* result, const DsMapNode* node)
{
    if (node) Ds_ReturnValue(result, &node->key);
}

// The value to store for a nested structure: the number with its mark.
Value MarkedCopy(const Value* source, uint32_t mark)
{
    Value v = *source;
    // Clears the top four bits of kind, since DsMark_Set can only add bits and would leave an
    // earlier mark in place.
    v.kind = (v.kind & 0x0fffffffu) | mark;
    DsMark_Set(&v, mark);
    return v;
}

// ds_map_add_list and ds_map_add_map: a bare real naming a live structure.
void AddNested(Value* result, Value* args, const DsPool* pool, uint32_t mark, const char* message)
{
    // Stored first so that the failing paths below all answer 0.
    Ds_ResultReal(result, 0);
    CDS_Map* map = MapArg(args, 0);
    if (!map) return;
    const Value* nested = &args[2];
    // Compares the raw kind, not Value_Kind, so an int32 or a number that already carries a mark
    // is refused along with a dead index. Real 3.0 passes while slot 3 of the pool is in use.
    if (nested->kind != KIND_NUMBER || !DsPool_IsValid(pool, DsMark_Index(nested))) {
        Error_Report(message, false);
        return;
    }
    const Value stored = MarkedCopy(nested, mark);
    // An existing key is not overwritten: CDS_Map_Add returns false, the script gets 0 and the map
    // is unchanged.
    Ds_ResultReal(result, CDS_Map_Add(map, &args[1], &stored) ? 1 : 0);
}

// Callers check the nested index before coming here. The script gets 1 when an existing key took
// the new value and 0 when the key was added, so 0 does not mean that nothing was stored.
void ReplaceNested(Value* result, CDS_Map* map, Value* args, uint32_t mark)
{
    const Value stored = MarkedCopy(&args[2], mark);
    Ds_ResultReal(result, CDS_Map_Replace(map, &args[1], &stored) ? 1 : 0);
}

}  // namespace

void F_DsMapCreate(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    DsLock lock;
    // An explicit count of 0 or less also ends up as the default, inside CDS_Map_Create.
    const int32_t buckets = argc > 0 ? Arg_GetInt32(args, 0) : kDsMapDefaultBuckets;
    // The slot stays empty until the store on the next line; the lock held over both keeps another
    // thread from being given the same index.
    const int32_t index = DsPool_Alloc(&DsMap_PoolRecord);
    DsPool_Store(&DsMap_PoolRecord, index, CDS_Map_Create(buckets));
    Ds_ResultReal(result, index);
}

void F_DsMapDestroy(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    const int32_t index = Arg_GetInt32(args, 0);
    // A negative index or one at or past count is reported, while an index in range whose slot is
    // empty passes and DsMap_DestroyIndex returns without a word.
    if (index < 0 || index >= DsMap_PoolRecord.count) {
        Ds_ReportBadIndex();
        return;
    }
    DsMap_DestroyIndex(index);
}

void F_DsMapClear(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    // Structures nested in the map are destroyed with its entries; the map itself stays alive
    // under the same index.
    if (CDS_Map* map = MapArg(args, 0)) CDS_Map_Clear(map);
}

void F_DsMapCopy(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    CDS_Map* map = MapArg(args, 0);
    if (!map) return;
    // Marks are copied too, so both maps then name the same nested structures. Once a nested map
    // is destroyed through one of them, its slot is empty or has a newer generation, and the
    // other's mark is no longer followed.
    if (const CDS_Map* source = MapArg(args, 1)) CDS_Map_Copy(map, source);
}

void F_DsMapSize(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    if (const CDS_Map* map = MapArg(args, 0)) Ds_ResultReal(result, CDS_Map_Size(map));
}

void F_DsMapEmpty(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    if (const CDS_Map* map = MapArg(args, 0)) Ds_ResultReal(result, CDS_Map_Size(map) == 0 ? 1 : 0);
}

void F_DsMapAdd(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    // Covers the bad-index case; a key that is already present gives 0 as well.
    Ds_ResultReal(result, 0);
    if (CDS_Map* map = MapArg(args, 0)) Ds_ResultReal(result, CDS_Map_Add(map, &args[1], &args[2]) ? 1 : 0);
}

void F_DsMapSet(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    if (CDS_Map* map = MapArg(args, 0)) CDS_Map_Set(map, &args[1], &args[2], nullptr);
}

void F_DsMapSetPre(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    // Assigned before the map is looked up, so the script gets its value back even when the index
    // is bad.
    Ds_ReturnValue(result, &args[2]);
    if (CDS_Map* map = MapArg(args, 0)) CDS_Map_Set(map, &args[1], &args[2], nullptr);
}

void F_DsMapSetPost(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    CDS_Map* map = MapArg(args, 0);
    if (!map) return;
    // Left uninitialised on purpose: CDS_Map_Set fills it by copy whether or not the key is found.
    Value before;
    CDS_Map_Set(map, &args[1], &args[2], &before);
    // Changing a key from 1 to 2 returns 1; setting a new key to 2 returns 2, because there is no
    // old value to give.
    Ds_ReturnValue(result, &before);
    Value_Free(&before);
}

void F_DsMapAddList(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    // The pool has to match the mark, since DsMark_Follow later picks the pool from the mark
    // alone.
    AddNested(result, args, &DsList_PoolRecord, kDsMarkList, "Invalid list index for value");
}

void F_DsMapAddMap(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    AddNested(result, args, &DsMap_PoolRecord, kDsMarkMap, "Invalid map index for value");
}

void F_DsMapReplace(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    Ds_ResultReal(result, 0);
    if (CDS_Map* map = MapArg(args, 0)) Ds_ResultReal(result, CDS_Map_Replace(map, &args[1], &args[2]) ? 1 : 0);
}

void F_DsMapReplaceList(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    Ds_ResultReal(result, 0);
    CDS_Map* map = MapArg(args, 0);
    if (!map) return;
    if (!DsPool_IsValid(&DsList_PoolRecord, Arg_GetInt32(args, 2))) {
        Error_Report("Invalid list index for value", false);
        return;
    }
    ReplaceNested(result, map, args, kDsMarkList);
}

void F_DsMapReplaceMap(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    Ds_ResultReal(result, 0);
    CDS_Map* map = MapArg(args, 0);
    if (!map) return;
    const int32_t nested = Arg_GetInt32(args, 2);
    // Refuses a map stored directly in itself. Longer loops, such as A in B and B in A, do get
    // through, and the clearing flag deals with them when they are cleared.
    if (nested == Arg_GetInt32(args, 0)) {
        Error_Report("Unable to use same map for replace", false);
        return;
    }
    if (!DsPool_IsValid(&DsMap_PoolRecord, nested)) {
        Error_Report("Invalid map index for value", false);
        return;
    }
    ReplaceNested(result, map, args, kDsMarkMap);
}

void F_DsMapDelete(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    if (CDS_Map* map = MapArg(args, 0)) CDS_Map_Delete(map, &args[1]);
}

void F_DsMapExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    if (const CDS_Map* map = MapArg(args, 0)) Ds_ResultReal(result, DsMap_FindValue(map, &args[1]) ? 1 : 0);
}

void F_DsMapFindValue(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    const CDS_Map* map = MapArg(args, 0);
    if (!map) return;
    // For a missing key result is left alone; a nested structure comes back as its bare index.
    if (const DsMapNode* node = DsMap_FindValue(map, &args[1])) Ds_ReturnValue(result, &node->value);
}

void F_DsMapFindPrevious(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    // A linear walk in iteration order, not a hash lookup, so the cost grows with the size of the
    // map.
    if (const CDS_Map* map = MapArg(args, 0)) ResultKey(result, DsMap_FindPreviousKey(map, &args[1]));
}

void F_DsMapFindNext(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    if (const CDS_Map* map = MapArg(args, 0)) ResultKey(result, DsMap_FindNextKey(map, &args[1]));
}

void F_DsMapFindFirst(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    if (const CDS_Map* map = MapArg(args, 0)) ResultKey(result, DsMap_FirstNode(map));
}

void F_DsMapFindLast(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    if (const CDS_Map* map = MapArg(args, 0)) ResultKey(result, DsMap_LastNode(map));
}

void F_DsMapWrite(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    if (const CDS_Map* map = MapArg(args, 0)) Ds_ResultTakeText(result, CDS_Map_Write(map));
}

void F_DsMapRead(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    DsLock lock;
    if (CDS_Map* map = MapArg(args, 0)) CDS_Map_Read(map, Arg_GetString(args, 1));
}

// Frees what result holds before overwriting it, so it can be called twice on one result, as the
// functions that store 0 first do. Clearing flags removes any ownership bit or generation stamp
// left from the old value.
void Ds_ResultReal(Value* result, double d)
{
    if (Value_NeedsFree(result)) Value_Free(result);
    result->real = d;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

// Takes over the text: it is freed here once the string is set, so the caller must not use it
// afterwards. Null text gives an empty string.
void Ds_ResultTakeText(Value* result, char* text)
{
    Value_SetString(result, text ? text : "");
    MEM_FREE(text);
}
