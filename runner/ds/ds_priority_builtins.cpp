#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/ds/ds_builtins.h"
#include "runner/ds/ds_pool.h"
#include "runner/ds/ds_priority.h"

namespace {

CDS_Priority* QueueArg(const Value* args, int n) { return DsPriority_GetByIndex(Arg_GetInt32(args, n)); }

void FindBest(Value* result, const Value* args, bool greatest)
{
    const CDS_Priority* queue = QueueArg(args, 0);
    if (!queue) return;
    const int32_t best = CDS_Priority_Best(queue, greatest);
    if (best >= 0) Ds_ReturnValue(result, &queue->values[best]);
}

void DeleteBest(Value* result, const Value* args, bool greatest)
{
    if (CDS_Priority* queue = QueueArg(args, 0)) CDS_Priority_DeleteBest(queue, greatest, result);
}

}  // namespace

void F_DsPriorityCreate(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Ds_ResultReal(result, DsPriority_Alloc());
}

void F_DsPriorityDestroy(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    if (DsPriority_GetByIndex(index)) DsPriority_DestroyIndex(index);
}

void F_DsPriorityClear(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_Priority* queue = QueueArg(args, 0)) CDS_Priority_Clear(queue);
}

void F_DsPriorityCopy(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CDS_Priority* queue = QueueArg(args, 0);
    if (!queue) return;
    if (const CDS_Priority* source = QueueArg(args, 1)) CDS_Priority_Copy(queue, source);
}

void F_DsPrioritySize(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_Priority* queue = QueueArg(args, 0)) Ds_ResultReal(result, queue->count);
}

void F_DsPriorityEmpty(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_Priority* queue = QueueArg(args, 0)) Ds_ResultReal(result, queue->count == 0 ? 1 : 0);
}

void F_DsPriorityAdd(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_Priority* queue = QueueArg(args, 0)) CDS_Priority_Add(queue, &args[1], &args[2]);
}

void F_DsPriorityChangePriority(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CDS_Priority* queue = QueueArg(args, 0);
    if (!queue) return;
    const int32_t slot = CDS_Priority_Find(queue, &args[1]);
    if (slot >= 0) Value_Assign(&queue->priorities[slot], &args[2]);
}

void F_DsPriorityFindPriority(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CDS_Priority* queue = QueueArg(args, 0);
    if (!queue) return;
    const int32_t slot = CDS_Priority_Find(queue, &args[1]);
    if (slot >= 0) Ds_ReturnValue(result, &queue->priorities[slot]);
}

void F_DsPriorityDeleteValue(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_Priority* queue = QueueArg(args, 0)) CDS_Priority_DeleteAt(queue, CDS_Priority_Find(queue, &args[1]));
}

void F_DsPriorityDeleteMin(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DeleteBest(result, args, false);
}

void F_DsPriorityFindMin(Value* result, CInstance*, CInstance*, int32_t, Value* args) { FindBest(result, args, false); }

void F_DsPriorityDeleteMax(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DeleteBest(result, args, true);
}

void F_DsPriorityFindMax(Value* result, CInstance*, CInstance*, int32_t, Value* args) { FindBest(result, args, true); }

void F_DsPriorityWrite(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_Priority* queue = QueueArg(args, 0)) Ds_ResultTakeText(result, CDS_Priority_Write(queue));
}

void F_DsPriorityRead(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    const char* text = Arg_GetString(args, 1);
    const bool legacy = argc == 3 && Arg_GetBool(args, 2);
    if (CDS_Priority* queue = DsPriority_GetByIndex(index)) CDS_Priority_Read(queue, text, legacy);
}
