// Script exceptions: one pending value, try hooks on interpreter frames, and
// the search that moves control into the nearest catch or finally block.
#pragma once
#include <cstdint>

#include "runner/code/value.h"

struct VMExecContext;
struct CInstance;

struct TryHook {
    TryHook* previous;
    int32_t catchOffset;    // -1: no catch block
    int32_t finallyOffset;  // -1: no finally block
};

extern Value JS_PendingException;
extern bool JS_ExceptionPending;
// Set while control moves into a handler; the interpreter clears it on arrival.
extern bool JS_HandlerTransfer;
extern uint8_t* JS_HandlerStackTop;
extern VMExecContext* JS_HandlerRecord;

// Moves control towards the nearest handler, or reports the exception.
void JS_FindExceptionHandler();
// Makes value the pending exception and looks for its handler.
void JS_Throw(const Value* value);
// Frees the hooks a frame still holds as it closes (a try left by a throw
// to an outer run never reaches its unhook).
void JS_FreeFrameTryHooks(uint8_t* frame);
// Drops the pending exception (shutdown and tests).
void JS_ClearPendingException();

void F_JS_TryHook(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_TryUnhook(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_ThrowBuiltin(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_FinishCatch(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_FinishFinally(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
