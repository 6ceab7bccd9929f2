#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/ds/ds_builtins.h"
#include "runner/ds/ds_pool.h"
#include "runner/ds/ds_stack.h"

namespace {

CDS_Stack* StackArg(const Value* args, int n) { return DsStack_GetByIndex(Arg_GetInt32(args, n)); }
CDS_Queue* QueueArg(const Value* args, int n) { return DsQueue_GetByIndex(Arg_GetInt32(args, n)); }

void ReturnIf(Value* result, const Value* element)
{
    if (element) Ds_ReturnValue(result, element);
}

// The readers take every argument before the index; a third one, when given,
// asks for the legacy reading.
struct ReadArgs {
    int32_t index;
    const char* text;
    bool legacy;
};
ReadArgs TakeReadArgs(int32_t argc, const Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    const char* text = Arg_GetString(args, 1);
    const bool legacy = argc == 3 && Arg_GetInt32(args, 2) > 0;
    return {index, text, legacy};
}

}  // namespace

void F_DsStackCreate(Value* result, CInstance*, CInstance*, int32_t, Value*) { Ds_ResultReal(result, DsStack_Alloc()); }

void F_DsStackDestroy(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    if (DsStack_GetByIndex(index)) DsStack_DestroyIndex(index);
}

void F_DsStackClear(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_Stack* stack = StackArg(args, 0)) CDS_Stack_Clear(stack);
}

void F_DsStackCopy(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CDS_Stack* stack = StackArg(args, 0);
    if (!stack) return;
    if (const CDS_Stack* source = StackArg(args, 1)) CDS_Stack_Copy(stack, source);
}

void F_DsStackSize(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_Stack* stack = StackArg(args, 0)) Ds_ResultReal(result, stack->count);
}

void F_DsStackEmpty(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_Stack* stack = StackArg(args, 0)) Ds_ResultReal(result, stack->count == 0 ? 1 : 0);
}

void F_DsStackPush(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    if (argc < 2) {
        Ds_ReportBadIndex();
        return;
    }
    CDS_Stack* stack = StackArg(args, 0);
    if (!stack) return;
    for (int32_t i = 1; i < argc; ++i) CDS_Stack_Push(stack, &args[i]);
}

void F_DsStackPop(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_Stack* stack = StackArg(args, 0)) ReturnIf(result, CDS_Stack_Pop(stack));
}

void F_DsStackTop(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_Stack* stack = StackArg(args, 0)) ReturnIf(result, CDS_Stack_Top(stack));
}

void F_DsStackWrite(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_Stack* stack = StackArg(args, 0)) Ds_ResultTakeText(result, CDS_Stack_Write(stack));
}

void F_DsStackRead(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const ReadArgs a = TakeReadArgs(argc, args);
    if (CDS_Stack* stack = DsStack_GetByIndex(a.index)) CDS_Stack_Read(stack, a.text, a.legacy);
}

void F_DsQueueCreate(Value* result, CInstance*, CInstance*, int32_t, Value*) { Ds_ResultReal(result, DsQueue_Alloc()); }

void F_DsQueueDestroy(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    if (DsQueue_GetByIndex(index)) DsQueue_DestroyIndex(index);
}

void F_DsQueueClear(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_Queue* queue = QueueArg(args, 0)) CDS_Queue_Clear(queue);
}

void F_DsQueueCopy(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CDS_Queue* queue = QueueArg(args, 0);
    if (!queue) return;
    if (const CDS_Queue* source = QueueArg(args, 1)) CDS_Queue_Copy(queue, source);
}

void F_DsQueueSize(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_Queue* queue = QueueArg(args, 0)) Ds_ResultReal(result, queue->tail - queue->head);
}

void F_DsQueueEmpty(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_Queue* queue = QueueArg(args, 0)) Ds_ResultReal(result, queue->head == queue->tail ? 1 : 0);
}

void F_DsQueueEnqueue(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CDS_Queue* queue = QueueArg(args, 0);
    if (!queue) return;
    for (int32_t i = 1; i < argc; ++i) CDS_Queue_Enqueue(queue, &args[i]);
}

void F_DsQueueDequeue(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CDS_Queue* queue = QueueArg(args, 0)) ReturnIf(result, CDS_Queue_Dequeue(queue));
}

void F_DsQueueHead(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CDS_Queue* queue = QueueArg(args, 0);
    if (queue && queue->head < queue->tail) Ds_ReturnValue(result, &queue->items[queue->head]);
}

void F_DsQueueTail(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CDS_Queue* queue = QueueArg(args, 0);
    if (queue && queue->head < queue->tail) Ds_ReturnValue(result, &queue->items[queue->tail - 1]);
}

void F_DsQueueWrite(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CDS_Queue* queue = QueueArg(args, 0)) Ds_ResultTakeText(result, CDS_Queue_Write(queue));
}

void F_DsQueueRead(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const ReadArgs a = TakeReadArgs(argc, args);
    if (CDS_Queue* queue = DsQueue_GetByIndex(a.index)) CDS_Queue_Read(queue, a.text, a.legacy);
}
