// The mark-and-sweep collector of runtime objects, at work only when the game
// treats objects as values. Marking uses an explicit work list, so a long
// chain of objects cannot overflow the native stack.
#pragma once
#include <cstdint>

struct Value;
struct QXObjectBase;

// One full collection; returns false.
bool VM_CollectGarbage();
// Marks the value's object (kinds object and accessor) and what it reaches.
void GC_MarkValue(const Value* value, uint8_t* bits, int32_t n);
void GC_MarkObject(QXObjectBase* object, uint8_t* bits, int32_t n);
// Back to the start-up state: round 0, the first-mark switch on.
void GC_Reset();
// Shutdown, in objects-as-values mode only: every runtime object but the
// instances (their rooms delete them) is released, and the global object and
// the scope chain are forgotten.
void GC_FreeAllObjects();
// Shutdown, in objects-as-values mode only: the collector starts afresh.
void GC_ResetGenerations();
