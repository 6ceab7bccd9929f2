/*
 * Script-callable functions on lists. Apart from create and destroy, a function turns its first
 * argument into a list through ListArg and hands the work to the CDS_List functions; a null list
 * ends the call with result exactly as it came in. Values going back to the script pass through
 * Ds_ReturnValue, which strips nesting marks, so a nested structure is seen as its plain index.
 * The marks themselves are put on items already stored in the list, through MarkItem.
 */
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/ds/ds_builtins.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_text.h"

namespace {

CDS_List* ListArg(const Value* args, int n) { return DsList_GetByIndex(Arg_GetInt32(args, n)); }

// Marks a stored item in place, so the list itself now records that the number names a nested map
// or list. A null list or item leaves both the list and result untouched.
void MarkItem(Value* result, Value* args, uint32_t mark)
{
    CDS_List* list = ListArg(args, 0);
    if (!list) return;
    Value* item = CDS_List_GetItem(list, Arg_GetInt32(args, 1));
    if (!item) return;
    // Besides the mark bit this stamps the current generation of the slot the item names, so the
    // nested structure should exist before its item is marked.
    DsMark_Set(item, mark);
    Ds_ReturnValue(result, item);
}

}  // namespace

void F_DsListCreate(Value* result, CInstance*, CInstance*, int32_t, Value*) { Ds_ResultReal(result, DsList_Alloc()); }

void F_DsListDestroy(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    // Tests the range alone: with a count of 3, indices 0 to 2 pass, and one whose slot is already
    // empty still goes on to DsList_DestroyIndex.
    if (index < 0 || index >= DsList_PoolRecord.count) {
        Ds_ReportBadIndex();
        return;
    }
    DsList_DestroyIndex(index);
}

void F_DsListClear(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_List* list = ListArg(args, 0)) CDS_List_Clear(list);
}

void F_DsListCopy(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CDS_List* list = ListArg(args, 0);
    if (!list) return;
    // Both lists are looked up before anything changes, so a bad source index leaves the
    // destination as it was.
    if (const CDS_List* source = ListArg(args, 1)) CDS_List_Copy(list, source);
}

void F_DsListSize(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_List* list = ListArg(args, 0)) Ds_ResultReal(result, list->count);
}

void F_DsListEmpty(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_List* list = ListArg(args, 0)) Ds_ResultReal(result, list->count == 0 ? 1 : 0);
}

void F_DsListAdd(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // A call with a list but no value to add gets the bad-index report too.
    if (argc < 2) {
        Ds_ReportBadIndex();
        return;
    }
    CDS_List* list = ListArg(args, 0);
    if (!list) return;
    // Values are appended in argument order: an argc of 4 adds args[1], args[2] and args[3].
    for (int32_t i = 1; i < argc; ++i) CDS_List_Add(list, &args[i]);
}

void F_DsListInsert(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_List* list = ListArg(args, 0)) CDS_List_Insert(list, Arg_GetInt32(args, 1), &args[2]);
}

void F_DsListReplace(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_List* list = ListArg(args, 0)) CDS_List_Replace(list, Arg_GetInt32(args, 1), &args[2]);
}

void F_DsListDelete(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_List* list = ListArg(args, 0)) CDS_List_Delete(list, Arg_GetInt32(args, 1));
}

void F_DsListFindIndex(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_List* list = ListArg(args, 0)) Ds_ResultReal(result, CDS_List_Find(list, &args[1]));
}

void F_DsListFindValue(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    CDS_List* list = ListArg(args, 0);
    if (!list) return;
    // With no item at the position, result keeps what the caller put there.
    if (const Value* item = CDS_List_GetItem(list, Arg_GetInt32(args, 1))) Ds_ReturnValue(result, item);
}

void F_DsListMarkAsList(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    MarkItem(result, args, kDsMarkList);
}

void F_DsListMarkAsMap(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    MarkItem(result, args, kDsMarkMap);
}

void F_DsListSort(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_List* list = ListArg(args, 0)) CDS_List_Sort(list, Arg_GetBool(args, 1));
}

void F_DsListShuffle(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_List* list = ListArg(args, 0)) CDS_List_Shuffle(list);
}

void F_DsListWrite(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_List* list = ListArg(args, 0)) Ds_ResultTakeText(result, CDS_List_Write(list));
}

void F_DsListRead(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CDS_List* list = ListArg(args, 0);
    if (!list) return;
    // The argument count is tested first, so args[2] is not read when the script left it out; a
    // third argument of 0 or less means the same as none.
    const bool legacy = argc > 2 && Arg_GetReal(args, 2) > 0;
    CDS_List_Read(list, Arg_GetString(args, 1), legacy);
}

void F_DsListSet(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_List* list = ListArg(args, 0)) CDS_List_Set(list, Arg_GetInt32(args, 1), &args[2], nullptr);
}

// Hands back what CDS_List_Set reports through its out parameter, where the Pre variant hands back
// the new value.
void F_DsListSetPost(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    CDS_List* list = ListArg(args, 0);
    if (!list) return;
    const int32_t position = Arg_GetInt32(args, 1);
    Value before;
    // Gives the local a definite kind first, so that returning it and testing it for release are
    // valid whatever CDS_List_Set does with it.
    Value_SetUndefined(&before);
    CDS_List_Set(list, position, &args[2], &before);
    Ds_ReturnValue(result, &before);
    // The release has to follow Ds_ReturnValue, which still reads the local.
    if (Value_NeedsFree(&before)) Value_Free(&before);
}

void F_DsListSetPre(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    CDS_List* list = ListArg(args, 0);
    if (!list) return;
    CDS_List_Set(list, Arg_GetInt32(args, 1), &args[2], nullptr);
    // The result comes from the argument and not from the list, so it is the same whatever
    // CDS_List_Set did with the position.
    Ds_ReturnValue(result, &args[2]);
}
